#pragma once

#include <QString>
#include <QTabBar>

// The tab strip: one label per open page, all tabs TabWidth × TabHeight
// (TabWidth 0: each as wide as its label). Every change made from code goes
// through the members below and raises no change event; changedByUser is
// the user's own selection, by mouse, keys or wheel. The pointer's presses,
// moves (tracked with no button held too) and releases are reported after
// the tab bar has handled them, so a pressed tab is already selected.
class TTabControl : public QTabBar {
    Q_OBJECT
public:
    explicit TTabControl(QWidget *parent = nullptr);

    int TabWidth() const { return m_tabWidth; }
    int TabHeight() const { return m_tabHeight; }
    void setTabWidth(int width);
    void setTabHeight(int height);

    int TabIndex() const { return currentIndex(); }
    void setTabIndex(int index);

    QString label(int index) const { return tabText(index); }
    void setLabel(int index, const QString &text);
    void addLabel(const QString &text);
    void deleteLabel(int index);

    // The hint about the tab last under the pointer, kept as given; its
    // line break is LF CR, and it shows as plain lines when the pointer rests.
    QString Hint() const { return m_hint; }
    void setHint(const QString &hint);

signals:
    void changedByUser();
    void resized();
    void mouseDown(Qt::MouseButton button, QPoint position);
    void mouseMoved(QPoint position);
    void mouseUp(Qt::MouseButton button);
    // No release is coming: the strip was hidden or its window lost the
    // activation, and with it the pointer, in the middle of a press.
    void mouseLost();

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void relayout();

    int m_tabWidth = 0;
    int m_tabHeight = 19;
    QString m_hint;
};
