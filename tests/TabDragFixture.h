#pragma once

#include "MainWindowFixture.h"
#include "ScreenRectPrinting.h"
#include "platform/PointerClip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

// A main window with named tabs, and the pointer over its strip: moves and
// presses go to the window as the window system delivers them.
class TabDragFixture : public MainWindowFixture {
public:
    // One page per name, each named so once its blank page has loaded, so
    // that no late title of the engine renames it.
    [[nodiscard]] bool openNamedPages(const QStringList &names)
    {
        if (!open())
            return false;
        for (const QString &name : names) {
            OpenPage(QByteArray());
            TfrmPage *page = PageOfTab(tabs().count() - 1);
            LoadWatcher loads(*page->WB);
            if (!loads.waitFor(QString()))
                return false;
            page->WBTitleChange(name);
        }
        parkPointer();
        return true;
    }

    // Off the strip, so that the next move onto it is a move wherever the
    // last test left the pointer: the window system drops moves to the
    // place the pointer already is.
    void parkPointer() { QTest::mouseMove(window(), {frmMain->width() / 2, frmMain->height() - 2}); }

    TfrmPage *pageNamed(const QString &name) const
    {
        for (TfrmPage *page : openPages())
            if (page->windowTitle() == name)
                return page;
        return nullptr;
    }

    // The labels from left to right, run together: "BAC".
    QString labels() const
    {
        QString text;
        for (int i = 0; i < tabs().count(); ++i)
            text += tabs().label(i);
        return text;
    }

    // Each label is its page's: the page on label t has TabPos t.
    bool labelsMatchTheirPages() const
    {
        for (int i = 0; i < tabs().count(); ++i) {
            const TfrmPage *page = PageOfTab(i);
            if (!page || page->windowTitle() != tabs().label(i))
                return false;
        }
        return true;
    }

    QPoint centreOf(int tab) const { return tabs().tabRect(tab).center(); }
    // On the border of two tabs, which is in neither.
    QPoint borderLeftOf(int tab) const { return {tabs().tabRect(tab).left(), centreOf(tab).y()}; }
    QPoint onScreen(QPoint stripPoint) const { return tabs().mapToGlobal(stripPoint); }

    void moveTo(QPoint stripPoint) { QTest::mouseMove(window(), inWindow(stripPoint)); }

    // The pointer is put where the press is first, as a real press happens
    // where the pointer is.
    void press(QPoint stripPoint, Qt::MouseButton button = Qt::LeftButton)
    {
        QCursor::setPos(onScreen(stripPoint));
        QTest::mousePress(window(), button, {}, inWindow(stripPoint));
    }

    void release(QPoint stripPoint, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window(), button, {}, inWindow(stripPoint));
    }

    bool dragCursorShown() const
    {
        return tabs().testAttribute(Qt::WA_SetCursor) && tabs().cursor().shape() == Qt::ClosedHandCursor;
    }

    // The confinement of a free pointer: the whole desktop.
    static TRect wholeDesktop()
    {
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        return {desktop.left(), desktop.top(), desktop.left() + desktop.width(), desktop.top() + desktop.height()};
    }

    // Where a drag of the strip's tabs holds the pointer, worked out from
    // where the strip's first tab is on the screen.
    // The row the tabs cover on screen, 2 pixels inside its edges, read from
    // where the strip drew its first and last tab.
    TRect rowOfTabs() const
    {
        const QPoint firstTab = onScreen(tabs().tabRect(0).topLeft());
        const QPoint lastTabEnd = onScreen(tabs().tabRect(tabs().count() - 1).bottomRight() + QPoint(1, 1));
        return {firstTab.x() + 2, firstTab.y() + 2, lastTabEnd.x() - 2, lastTabEnd.y() - 2};
    }

private:
    QWindow *window() const { return frmMain->windowHandle(); }
    QPoint inWindow(QPoint stripPoint) const { return tabs().mapTo(frmMain, stripPoint); }
};
