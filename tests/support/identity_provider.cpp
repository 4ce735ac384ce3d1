/*
 * Serves small pages and redirects that play the steps of a sign-in and then lead the browser back
 * to the web UI. The constructor registers the handlers and starts the server; tests get addresses
 * from url(). The ways back share one callback address, except the popup, which reports to its
 * opener by message instead.
 */
#include "support/identity_provider.h"

namespace testing_support {

namespace {

const std::string WEB_UI_ORIGIN = "http://127.0.0.1:8080";
// Built from WEB_UI_ORIGIN, so it must stay below it: constants in one source file are initialised
// from top to bottom.
const std::string CALLBACK = WEB_UI_ORIGIN + "/oauth/callback?name=ada";

void serve_html(httplib::Response& response, const std::string& html) {
    response.set_content("<!doctype html>" + html, "text/html");
}

}  // namespace

IdentityProvider::IdentityProvider() {
    httplib::Server& http = server_.http();
    http.Get("/authorize", [](const httplib::Request&, httplib::Response& response) {
        serve_html(response, "<title>Provider</title><script>setTimeout(() => location.href = '" +
                                 CALLBACK + "', 300)</script>");
    });
    http.Post("/authorize", [](const httplib::Request&, httplib::Response& response) {
        // 303 makes the browser fetch the callback with GET, although this request was a POST.
        response.set_redirect(CALLBACK, 303);
    });
    http.Get("/consent", [](const httplib::Request&, httplib::Response& response) {
        serve_html(response,
                   "<title>Provider</title>"
                   "<a id='go' href='/consent/granted' style='font-size:40px'>Continue</a>");
    });
    http.Get("/consent/granted", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "idp_session=granted; Path=/; Max-Age=3600");
        response.set_redirect(CALLBACK, 302);
    });
    http.Get("/popup", [](const httplib::Request&, httplib::Response& response) {
        // The second argument of postMessage limits delivery: the browser drops the message unless
        // the opener is on WEB_UI_ORIGIN.
        serve_html(response,
                   "<title>Provider popup</title><script>setTimeout(() => {"
                   " window.opener.postMessage('ada', '" +
                       WEB_UI_ORIGIN + "'); window.close(); }, 500)</script>");
    });
    http.Get("/elsewhere", [](const httplib::Request&, httplib::Response& response) {
        serve_html(response, "<title>Elsewhere</title>");
    });
    // Started last, so no request can come in before its handler is registered.
    server_.start();
}

std::string IdentityProvider::url(const std::string& path) const {
    return "http://localhost:" + std::to_string(server_.port()) + path;
}

}  // namespace testing_support
