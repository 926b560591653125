#pragma once

#include <QByteArray>

class QWebEnginePage;

// A page's back and forward history as bytes that outlive the page: kept
// with the pages from last time, or with a closed page to reopen it.

QByteArray savePageHistory(const QWebEnginePage &page);
// Puts the history back and loads its current entry; false, with the page
// left as it was, when the bytes hold no history the engine reads.
bool restorePageHistory(QWebEnginePage &page, const QByteArray &saved);
