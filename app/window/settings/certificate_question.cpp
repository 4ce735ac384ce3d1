/*
 * Asks whether to trust a server's certificate, and lists the trusted ones with a Remove button.
 * The question only returns the answer; storing it is up to the caller. The list widget is rebuilt
 * from TrustedCertificates on its `changed` signal, so a removal shows up through that signal and
 * not by taking out a row. Rows keep the order of that list, which lets _remove() use the row
 * number as an index.
 */
#include "app/window/settings/certificate_question.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/server/certificate_text.h"
#include "app/storage/trusted_certificates.h"
#include "app/window/keyboard_reach.h"

namespace ovelle {

bool ask_to_trust_certificate(QWidget* parent, const ServerCertificate& certificate) {
    QMessageBox box(parent);
    box.setObjectName("CertificateQuestion");
    box.setIcon(QMessageBox::Warning);
    // A free function has no tr() of its own, so the class's is borrowed and the texts share its
    // translation context.
    box.setWindowTitle(TrustedCertificateList::tr("Certificate Not Trusted"));
    box.setTextFormat(Qt::PlainText);  // all of it comes from the server
    box.setText(untrusted_certificate_summary(certificate));
    box.setInformativeText(certificate_details(certificate).join(u'\n'));
    QPushButton* trust = box.addButton(TrustedCertificateList::tr("Trust This Certificate"),
                                       QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter, Escape and closing the box all mean Cancel: only a deliberate press of the trust
    // button returns true.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == trust;
}

TrustedCertificateList::TrustedCertificateList(TrustedCertificates* trusted, QWidget* parent)
    : QWidget(parent), trusted_(trusted) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("Trusted certificates"), this);
    title->setObjectName("SettingsHelp");
    l->addWidget(title);
    list = new QListWidget(this);
    list->setObjectName("TrustedCertificateList");
    list->setAccessibleName(tr("Trusted certificates"));
    list->setMaximumHeight(110);
    l->addWidget(list);
    remove_button = keyboard_button(tr("Remove"), "ResetDataButton", this);
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(remove_button);
    l->addLayout(row);
    connect(remove_button, &QPushButton::clicked, this, &TrustedCertificateList::_remove);
    // The row is -1 when no entry is current, which turns Remove off.
    connect(list, &QListWidget::currentRowChanged, this,
            [this](int current) { remove_button->setEnabled(current >= 0); });
    if (trusted_)
        connect(trusted_, &TrustedCertificates::changed, this, &TrustedCertificateList::_fill);
    _fill();
}

void TrustedCertificateList::_fill() {
    list->clear();
    const QList<TrustedCertificate> entries =
        trusted_ ? trusted_->list() : QList<TrustedCertificate>();
    for (const TrustedCertificate& certificate : entries) {
        // One arg() call with all three texts replaces them in a single pass, so a "%3" within a
        // certificate's subject stays as it is. Passing `list` as the parent appends the item.
        auto* item = new QListWidgetItem(tr("%1, %2, SHA-256 %3")
                                             .arg(host_and_port(certificate.host, certificate.port),
                                                  certificate.subject, certificate.sha256),
                                         list);
        item->setToolTip(certificate.sha256);
    }
    // Hides the title and the button as well, so an empty list takes no room in the panel.
    setVisible(!entries.isEmpty());
    // Needed besides the currentRowChanged connection: on the first fill the row is -1 before and
    // after, so no signal comes to disable the button.
    remove_button->setEnabled(list->currentRow() >= 0);
}

void TrustedCertificateList::_remove() {
    const int row = list->currentRow();
    // The row is checked against the list as it is now, since at() must not get an index outside
    // it.
    if (!trusted_ || row < 0 || row >= trusted_->list().size()) return;
    // Success needs nothing more here, as `changed` refills the list; on failure the rows stay and
    // the reason goes out.
    if (const auto problem = trusted_->remove(trusted_->list().at(row))) emit failed(*problem);
}

}  // namespace ovelle
