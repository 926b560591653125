#include "main/frmMain.h"

#include "app/mainModule.h"
#include "browser/Profile.h"
#include "browser/WebBrowser.h"
#include "main/AddFavoriteBox.h"
#include "store/BrowserSettings.h"
#include "main/FavoritesMenu.h"
#include "main/TabDragging.h"
#include "favorites/ShortcutFile.h"
#include "store/PopupSetting.h"
#include "tabs/TabArithmetic.h"
#include "main/frmSettings.h"
#include "page/MemorySaver.h"
#include "page/frmPage.h"
#include "platform/AnsiText.h"
#include "platform/Application.h"
#include "platform/InputBox.h"
#include "platform/MenuAccessLetters.h"
#include "platform/PointerClip.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>

namespace {

const QString Caption = QStringLiteral("Kelvro");

// Four lines, each break a line feed followed by a carriage return.
QString aboutText()
{
    return QStringLiteral("Kelvro %1\n\r"
                          "A small, fast tabbed web browser on %2\n\r"
                          "Want more? Go to:\n\r"
                          "%3")
        .arg(QStringLiteral(KELVRO_VERSION), TWebBrowser::engineVersion(), QStringLiteral(KELVRO_HOMEPAGE_URL));
}

// A label breaks its lines at the line feed alone and would draw the
// carriage return after it.
QString shownLines(QString text)
{
    return text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
}

} // namespace

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain()
{
    setupUi(this);
    // When the page in front closes, the one the user had in front before it
    // comes back, not the next in the order the pages were opened.
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The strip follows the window's width through the layout; its own
    // resize is the moment its new width is known.
    connect(TabControl, &TTabControl::resized, this, &TfrmMain::FormResize);
    connect(TabControl, &TTabControl::changedByUser, this, &TfrmMain::TabControlChange);
    connectTabDragging();

    connect(mnuFileNew, &QAction::triggered, this, &TfrmMain::mnuFileNewClick);
    connect(cmdFileOpen, &QAction::triggered, this, &TfrmMain::cmdFileOpenClick);
    connect(mnuFileQuit, &QAction::triggered, this, &TfrmMain::mnuFileQuitClick);
    connect(mnuFavorites, &QMenu::aboutToShow, this, &TfrmMain::mnuFavoritesClick);
    m_favorites = std::make_unique<FavoritesMenu>(*mnuFavorites, *N3, FoundFiles, QIcon(QStringLiteral(":/main/folder")),
                                                  [this](const FavoriteItem &item) { FavoriteItemClick(item); });
    connect(mnuFavoritesAdd, &QAction::triggered, this, &TfrmMain::mnuFavoritesAddClick);
    connect(mnuToolSSettings, &QAction::triggered, this, &TfrmMain::mnuToolSSettingsClick);
    connect(mnuHelpAbout, &QAction::triggered, this, &TfrmMain::mnuHelpAboutClick);
    connect(cmdNew, &QToolButton::clicked, this, &TfrmMain::cmdNewClick);
    connect(cmdShowPictures, &QToolButton::clicked, this, &TfrmMain::cmdShowPicturesClick);
    connect(tabMenuClose, &QAction::triggered, this, &TfrmMain::tabMenuCloseClick);
    connect(tabMenuRename, &QAction::triggered, this, &TfrmMain::tabMenuRenameClick);
    connect(tabMenuNew, &QAction::triggered, this, &TfrmMain::tabMenuNewClick);
    connect(tabMenuCopy, &QAction::triggered, this, &TfrmMain::tabMenuCopyClick);
    // After the Favorites menu's own opening hook, so that the items it
    // builds get their letters too.
    giveAccessLetters(*MainMenu);
    giveAccessLetters(*tabMenu);
    connectHistoryMenu();
    connectFrameKeys();
    TabControl->installEventFilter(this);
    FormCreate();
    // Pages behind the one in front give their memory back after a while.
    new MemorySaver(this);
}

// The children outlive this class's members and still signal while they
// are taken down (the frame reports its last page going).
TfrmMain::~TfrmMain()
{
    TabControlMouseUp();
    disconnect(mdiArea, nullptr, this, nullptr);
    disconnect(TabControl, nullptr, this, nullptr);
    TabControl->removeEventFilter(this);
    // What the children do while they go finds no main window.
    if (::frmMain == this)
        ::frmMain = nullptr;
}

// Downloads still running are the user's to keep or to give up.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!TWebBrowser::MayQuit(this)) {
        event->ignore();
        return;
    }
    emit closed();
}

void TfrmMain::FormCreate()
{
    LoadPicturesSetting();
    // The engine takes the setting as the program starts and keeps it: the
    // button's hint promises a change only after a restart.
    setInlinePicturesShown(pagesLoadPictures(readInlinePictures()));
    TWebBrowser::setPopupWindowsBlocked(readBlockPopups());
}

void TfrmMain::LoadPicturesSetting()
{
    cmdShowPictures->setChecked(inlinePicturesOn(readInlinePictures()));
}

void TfrmMain::mnuFileNewClick()
{
    OpenPage(QByteArray());
}

void TfrmMain::cmdNewClick()
{
    OpenPage(QByteArray());
}

void TfrmMain::cmdFileOpenClick()
{
    QFileDialog CD(this, QString(), QString(), QStringLiteral("HTML files (*.htm*);;All files (*)"));
    CD.setFileMode(QFileDialog::ExistingFile);
    if (CD.exec() != QDialog::Accepted || CD.selectedFiles().isEmpty())
        return;
    if (TfrmPage *page = CurrentPage())
        page->NavigateTo(toAnsi(CD.selectedFiles().constFirst()));
}

void TfrmMain::mnuFileQuitClick()
{
    close();
}

// Rebuilt from the disk each time the menu opens. The menu is on its way
// down: an error let through would leave the menu bar half open, so it is
// shown here, and the menu drops down with what the rebuild left in it.
void TfrmMain::mnuFavoritesClick()
{
    try {
        BuildFavoritesMenu();
    } catch (const std::exception &error) {
        Application::instance()->showError(QString::fromUtf8(error.what()));
    }
}

// A second opening while the search lets events through is refused; the
// menu then shows what the rebuild under way has made so far.
void TfrmMain::BuildFavoritesMenu()
{
    m_favorites->rebuild(readFavoritesFolder());
}

void TfrmMain::FavoriteItemClick(const FavoriteItem &Sender)
{
    if (Sender.Tag < 0)
        return;
    if (TfrmPage *page = CurrentPage())
        page->NavigateTo(Sender.Hint);
}

// The folders offered are the favorites folder and those the menu, just
// opened to reach this item, lists as submenus. An existing shortcut of the
// same name is replaced only when the user says so.
void TfrmMain::mnuFavoritesAddClick()
{
    TfrmPage *page = CurrentPage();
    if (!page)
        return;
    QByteArray root = readFavoritesFolder();
    if (!root.endsWith('/'))
        root.append('/');
    QList<QByteArray> folders{root};
    QStringList captions{QStringLiteral("Favorites")};
    for (const auto &[folder, first] : shortcutFoldersOf(FoundFiles)) {
        if (folder == root || !folder.startsWith(root))
            continue;
        folders.append(folder);
        captions.append(fromAnsi(folder.sliced(root.size()).chopped(1)));
    }
    const std::optional<FavoriteChoice> choice = askForFavorite(this, page->windowTitle(), captions);
    if (!choice)
        return;
    const QByteArray fileName = shortcutFileName(toAnsi(choice->name));
    if (fileName.isEmpty()) {
        QMessageBox::warning(this, Application::instance()->Title(),
                             QStringLiteral("\"%1\" cannot be the name of a favorite.").arg(choice->name));
        return;
    }
    const QByteArray path = folders[choice->folder] + fileName;
    if (QFileInfo::exists(QFile::decodeName(path))
        && QMessageBox::question(this, Application::instance()->Title(),
                                 QStringLiteral("A favorite named \"%1\" exists already. Replace it?")
                                     .arg(fromAnsi(fileName.chopped(4))))
               != QMessageBox::Yes)
        return;
    QDir().mkpath(QFile::decodeName(root));
    WriteShortcutFile(path, toAnsi(page->WB->LocationURL()));
}

void TfrmMain::mnuToolSSettingsClick()
{
    if (!m_settings) {
        m_settings = new TfrmSettings(this);
        connect(m_settings, &TfrmSettings::settingsWritten, this, &TfrmMain::LoadPicturesSetting);
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void TfrmMain::mnuHelpAboutClick()
{
    QMessageBox about(QMessageBox::Information, Caption, shownLines(aboutText()), QMessageBox::Ok, this);
    about.exec();
}

void TfrmMain::cmdShowPicturesClick()
{
    flipInlinePictures();
    // Whatever state the click left the button in, the store decides it.
    LoadPicturesSetting();
}

void TfrmMain::tabMenuCloseClick()
{
    if (TfrmPage *page = PageOfTab(HoverTab))
        page->frameWindow()->close();
}

void TfrmMain::tabMenuRenameClick()
{
    TfrmPage *page = PageOfTab(HoverTab);
    if (!page)
        return;
    const QString name = InputBox(Caption, QStringLiteral("Enter the new tab name:"), page->windowTitle());
    if (!name.isEmpty()) {
        page->WBTitleChange(name);
        RememberOpenPages();
    }
}

void TfrmMain::tabMenuNewClick()
{
    cmdNewClick();
}

void TfrmMain::tabMenuCopyClick()
{
    if (TfrmPage *page = PageOfTab(HoverTab))
        page->cmdCopyTabClick();
}

// The tab menu opens when the right button comes up over the strip, after
// the pointer's way there has set HoverTab, and for the keyboard's menu key
// while the strip has the focus. The window system's request on the right
// press is dropped, so a press and move still reach the strip.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != TabControl)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        if (request->reason() != QContextMenuEvent::Mouse)
            tabMenu->popup(request->globalPos());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::RightButton && TabControl->rect().contains(release->position().toPoint()))
            tabMenu->popup(release->globalPosition().toPoint());
        // A middle click, pressed and released on one tab, closes it.
        if (release->button() == Qt::MiddleButton && m_middlePressedTab >= 0
            && m_middlePressedTab == TabControl->tabAt(release->position().toPoint()))
            if (TfrmPage *page = PageOfTab(m_middlePressedTab))
                page->frameWindow()->close();
        m_middlePressedTab = -1;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        m_middlePressedTab = press->button() == Qt::MiddleButton ? TabControl->tabAt(press->position().toPoint()) : -1;
    }
    return false;
}

void TfrmMain::ArrangeTabs()
{
    TabControl->setTabWidth(arrangedTabWidth(TabControl->count(), TabControl->width()));
}

void TfrmMain::FormResize()
{
    TabControl->setTabHeight(TabControl->height() - 5);
    ArrangeTabs();
}

void TfrmMain::TabControlChange()
{
    // Nothing in between is drawn while the selected page comes forward.
    setUpdatesEnabled(false);
    TfrmPage *page = PageOfTab(TabControl->TabIndex());
    if (page)
        page->BringToFront();
    setUpdatesEnabled(true);
    if (page)
        ArrangeTabs();
    // The page in front is kept with the others.
    RememberOpenPages();
}

// ---- Tab dragging and the tab hint ----

void TfrmMain::connectTabDragging()
{
    m_tabDragging = std::make_unique<TabDragging>(*TabControl);
    connect(TabControl, &TTabControl::mouseDown, this,
            [this](Qt::MouseButton button, QPoint position) { TabControlMouseDown(button, position.x(), position.y()); });
    connect(TabControl, &TTabControl::mouseMoved, this, [this](QPoint position) { TabControlMouseMove(position.x()); });
    connect(TabControl, &TTabControl::mouseUp, this, &TfrmMain::TabControlMouseUp);
    // A drag whose release will never reach the strip must not keep the
    // pointer confined.
    connect(TabControl, &TTabControl::mouseLost, this, &TfrmMain::TabControlMouseUp);
}

void TfrmMain::TabControlMouseDown(Qt::MouseButton Button, int X, int Y)
{
    m_tabDragging->press(Button, X, Y);
}

void TfrmMain::TabControlMouseMove(int X)
{
    m_tabDragging->move(X, HoverTab);
}

void TfrmMain::TabControlMouseUp()
{
    m_tabDragging->release();
}
