// Page content for screen readers: Qt WebEngine on Linux hands a page's accessibility tree to
// AT-SPI only when QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set before the engine starts.
#pragma once

namespace ovelle {

// Sets the variable unless the user has set it; a user's "0" turns it off. Call it before the
// application object exists.
void expose_pages_to_screen_readers();

}  // namespace ovelle
