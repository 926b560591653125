#pragma once

#include <QObject>

// Tells whoever shows the shared History that it changed: an address
// recorded, entries deleted, the whole history forgotten.
class HistoryWatch : public QObject {
    Q_OBJECT
signals:
    void changed();
};

HistoryWatch &historyWatch();
