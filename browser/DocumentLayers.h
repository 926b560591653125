#pragma once

#include <QStackedLayout>

// The control's layers (the document, or the panel in its place) over the
// whole control, less the bar at its bottom while that bar is shown.
class DocumentLayers : public QStackedLayout {
public:
    using QStackedLayout::QStackedLayout;

    void setBottomBar(QWidget *bar);
    // Lays the layers out again after the bar was shown or hidden.
    void placeBottomBar();
    void setGeometry(const QRect &rect) override;

private:
    QWidget *m_bar = nullptr;
};
