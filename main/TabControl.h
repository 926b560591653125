#pragma once

#include <QString>
#include <QTabBar>

// The tab strip: one label per open page, all tabs TabWidth × TabHeight
// (TabWidth 0: each as wide as its label). Every change made from code goes
// through the members below and raises no change event; changedByUser is
// the user's own selection, by mouse, keys or wheel.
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

signals:
    void changedByUser();
    void resized();

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    int m_tabWidth = 0;
    int m_tabHeight = 19;
};
