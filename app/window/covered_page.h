// A page of the window's page stack that assistive technology cannot read while another page
// covers it. Qt's stacked widget offers a screen reader all its pages, and the web engine's
// document says it is showing whether its view can be seen or not; so while this page is
// hidden its accessible object has no children, and the views inside cannot be walked.
#pragma once

#include <QWidget>

namespace ovelle {

class CoveredPage : public QWidget {
    Q_OBJECT

public:
    explicit CoveredPage(QWidget* parent = nullptr);
};

}  // namespace ovelle
