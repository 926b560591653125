#pragma once

#include <QObject>

class QWebEnginePage;
class QWidget;

// A page's zoom, in the steps of ZoomSteps: from the keys, and from the
// wheel with Ctrl held over the document. Set on the page, it holds across
// the page's navigations until it is changed; a new page starts at 100%.
class PageZoom : public QObject {
    Q_OBJECT
public:
    // `view` shows the page; the wheel over its document widget zooms.
    PageZoom(QWebEnginePage *page, QWidget *view, QObject *parent);

    void zoomIn();
    void zoomOut();
    void reset();
    int percent() const;

signals:
    void changed(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPercent(int percent);
    bool zoomByWheel(QEvent *event);

    QWebEnginePage *m_page;
    QWidget *m_view;
    // The wheel's turn not yet made into a step (touchpads send small ones).
    int m_wheelTurn = 0;
};
