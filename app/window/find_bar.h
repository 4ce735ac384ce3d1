// The find bar at the bottom of the browser page: incremental search in the view shown.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineFindTextResult;
class QWebEngineView;

namespace ovelle {

class FindBar : public QWidget {
    Q_OBJECT

public:
    // `active_view` names the view to search, asked afresh for every search.
    FindBar(std::function<QWebEngineView*()> active_view, QWidget* parent);

    void open();       // shows the bar and selects the field's text
    void close_bar();  // hides the bar and clears the highlight
    void find_next();
    void find_previous();
    // The view shown has changed (toggle, Clear, Reset): search there instead.
    void active_view_changed();

    QLineEdit* field() const { return field_; }
    QLabel* status() const { return status_; }

private:
    void search(bool backward);
    void show_result(const QWebEngineFindTextResult& result, int generation);
    void clear_highlight();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<QWebEngineView*()> active_view_;
    QPointer<QWebEngineView> searched_;  // the view that holds the current highlight
    QLineEdit* field_;
    QLabel* status_;
    int generation_ = 0;  // results of older searches are dropped
};

}  // namespace ovelle
