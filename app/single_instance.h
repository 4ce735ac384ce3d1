// One running copy per installation: a second start hands over to the first and ends.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace ovelle {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The channel's name is derived from the installation root.
    explicit SingleInstance(const QString& root, QObject* parent = nullptr);

    // True when another copy is running for this root and was asked to show its window.
    bool hand_over_to_running_copy();
    // Starts listening for later copies; each one emits activation_requested.
    bool listen();

signals:
    void activation_requested();

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace ovelle
