#pragma once

#include <QObject>
#include <QTimer>

// Frees the memory of the pages the user has not looked at for the time
// chosen in the settings, and, while the system runs short of memory, of
// the covered pages whatever the time, the longest covered first. Looks at
// the open pages now and then; a test calls check() itself.
class MemorySaver : public QObject {
    Q_OBJECT
public:
    explicit MemorySaver(QObject *parent);

    void check();

private:
    QTimer m_timer;
};
