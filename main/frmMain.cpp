#include "main/frmMain.h"

#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/BrowserSettings.h"
#include "main/TabArithmetic.h"
#include "main/frmSettings.h"
#include "page/frmPage.h"
#include "platform/AnsiText.h"
#include "platform/InputBox.h"
#include "platform/MenuAccessLetters.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>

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
    // The strip follows the window's width through the layout; its own
    // resize is the moment its new width is known.
    connect(TabControl, &TTabControl::resized, this, &TfrmMain::FormResize);
    connect(TabControl, &TTabControl::changedByUser, this, &TfrmMain::TabControlChange);

    connect(mnuFileNew, &QAction::triggered, this, &TfrmMain::mnuFileNewClick);
    connect(cmdFileOpen, &QAction::triggered, this, &TfrmMain::cmdFileOpenClick);
    connect(mnuFileQuit, &QAction::triggered, this, &TfrmMain::mnuFileQuitClick);
    connect(mnuFavorites, &QMenu::aboutToShow, this, &TfrmMain::mnuFavoritesClick);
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
    TabControl->installEventFilter(this);
    FormCreate();
}

// The children outlive this class's members and still signal while they
// are taken down (the frame reports its last page going).
TfrmMain::~TfrmMain()
{
    disconnect(mdiArea, nullptr, this, nullptr);
    disconnect(TabControl, nullptr, this, nullptr);
    TabControl->removeEventFilter(this);
}

void TfrmMain::FormCreate()
{
    LoadPicturesSetting();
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

// Filled by the favorites search each time the menu opens.
void TfrmMain::mnuFavoritesClick() {}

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
    if (!name.isEmpty())
        page->WBTitleChange(name);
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

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabControl && event->type() == QEvent::ContextMenu) {
        showTabMenu(*static_cast<QContextMenuEvent *>(event));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showTabMenu(const QContextMenuEvent &request)
{
    // Until the strip's own pointer tracking keeps HoverTab, the tab under a
    // right click is the one the pointer was last inside.
    if (request.reason() == QContextMenuEvent::Mouse)
        if (const int tab = TabControl->tabAt(request.pos()); tab >= 0)
            HoverTab = tab;
    tabMenu->popup(request.globalPos());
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
}
