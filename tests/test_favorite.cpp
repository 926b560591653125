// The personal favorite button: its hint on every page, where a click brings
// the favorite up, and setting it through "Specify" into the user's store.
#include "FullPageTable.h"
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "platform/Registry.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// The first path element becomes the INI section and the rest the key, so on disk the value stands
// under [Software] as a line that ends in "myFavorite=" and the address.
const QString StoredFavorite = QStringLiteral("Software/Kelvro/myFavorite");

// The favorite as the store on disk holds it; a null value when it holds none.
QVariant storedFavorite()
{
    // QSettings objects of one process that name the same file share their cached values, so this
    // can return a value that has not reached the disk. Where the disk itself matters,
    // fileHoldsFavorite() reads the bytes instead.
    return QSettings(Registry::storePath(), QSettings::IniFormat).value(StoredFavorite);
}

// What the file on disk says, whatever this process has pending for it.
bool fileHoldsFavorite(const QByteArray &address)
{
    return readBytes(Registry::storePath()).contains("myFavorite=" + address + "\n");
}

void storeFavorite(const QByteArray &address)
{
    // setValue() alone only changes the cache; sync() puts the value on disk, where the test later
    // expects to find it unharmed.
    QSettings store(Registry::storePath(), QSettings::IniFormat);
    store.setValue(StoredFavorite, QString::fromUtf8(address));
    store.sync();
}

// Every file write of this process fails as on a full disk while this
// lives, whoever makes it; root is no exception.
class WritesRefused {
public:
    // The signal is ignored before the limit drops, because a write over the limit raises SIGXFSZ,
    // whose default action ends the process. Once ignored, the write just fails with an error.
    // Only the soft limit goes to 0; the hard limit stays, so that the old value can be set again
    // without privileges.
    WritesRefused()
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_before;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    // Undone in reverse: the limit is lifted first, so that no write can meet the default signal
    // action while the limit is still 0.
    ~WritesRefused()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would lift the limit in its own destructor while the first object still counts on it.
    WritesRefused(const WritesRefused &) = delete;
    WritesRefused &operator=(const WritesRefused &) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
};

} // namespace

class TestFavorite : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    // Lives as long as the test object, so the pages written in one test stay loadable until the
    // last one ends.
    QTemporaryDir m_pages;

    // What the user does in the input box, and what the box and any error
    // box after it showed.
    struct Dialog {
        // The input side: set by the test before specify() and read by answer(). The defaults
        // stand for a user who clears the box, types and confirms.
        enum Answer { Confirm, Cancel } answer = Confirm;
        // When false, the old text stays in the box together with its selection, and the first
        // typed key meets both.
        bool replaceText = true;
        QString typed;

        // The output side, filled by answer() before it types anything, so these show the box as
        // it opened.
        QString caption, prompt, textAtStart, selectedAtStart;
        // No line edit has a maximum of -1, so a box that was never answered cannot pass for one
        // with the right limit.
        int maxLength = -1;
        // Both stay empty when no error box appears, which is how a test tells that the write went
        // through.
        QString errorCaption, error;
    };

    QString writePage(const QString &name)
    {
        // The name serves as file name, title and body, so pages with different names also differ
        // in their location. Writing a name again replaces the file.
        const QString path = m_pages.path() + u'/' + name;
        writeBytes(path, "<html><head><title>" + name.toUtf8() + "</title></head><body>" + name.toUtf8()
                             + "</body></html>");
        return path;
    }

    // Looked up at each call, since restartWithFavorite() closes the window and opens it again
    // within a test.
    TfrmPage &page() { return *Pages[0]; }

    [[nodiscard]] bool showDocument(TfrmPage &p)
    {
        const QString path = writePage(QStringLiteral("document.html"));
        p.NavigateTo(path.toUtf8());
        return m_main.loads().waitFor(fileUrl(path));
    }

    // Chooses "Specify" the way the user's click does, through the event
    // loop, so that an error reaches the application's error box. Answers
    // the input box and then any error box, and waits until both are gone.
    [[nodiscard]] bool specify(TfrmPage &p, Dialog &dialog)
    {
        // Both answerers stand before the click is queued, as the input box runs its own event
        // loop and nothing after the trigger would get a turn until it closes. They hold
        // references to the caller's Dialog and end with this function.
        const ModalAnswer<QInputDialog> input([&dialog](QInputDialog &box) { answer(box, dialog); });
        const ModalAnswer<QMessageBox> error([&dialog](QMessageBox &box) {
            dialog.errorCaption = box.windowTitle();
            dialog.error = box.text();
            box.accept();
        });
        // Only queued here; the action fires once input.wait() lets events run.
        QTimer::singleShot(0, p.mnuSpecify, &QAction::trigger);
        // The input box must have been answered first; then any error box that follows has to go
        // as well. Each of the two waits has its own limit of 20 seconds.
        return input.wait(20000) && waitUntil([] { return !QApplication::activeModalWidget(); }, 20000);
    }

    static void answer(QInputDialog &box, Dialog &dialog)
    {
        // The state is read before the first key, because clearing or typing would change the text
        // and the selection.
        auto *edit = box.findChild<QLineEdit *>();
        dialog.caption = box.windowTitle();
        dialog.prompt = box.labelText();
        dialog.textAtStart = edit->text();
        dialog.selectedAtStart = edit->selectedText();
        dialog.maxLength = edit->maxLength();
        if (dialog.replaceText)
            edit->clear();
        // Key by key, as typed, also where no key of the keyboard names the
        // character.
        for (const QChar c : dialog.typed)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Either call ends the box's event loop and lets the code behind "Specify" go on with the
        // result.
        if (dialog.answer == Dialog::Confirm)
            box.accept();
        else
            box.reject();
    }

    // As when the program starts with this favorite in its store.
    [[nodiscard]] bool restartWithFavorite(const QByteArray &favorite)
    {
        // The order matters: a page takes its hint from MyFavorite when it is created, so the
        // value must be set between closing and reopening. Only the variable changes; the store on
        // disk is not touched, and tests that need it there call storeFavorite() themselves.
        m_main.close();
        MyFavorite = favorite;
        return m_main.openWithFirstPage();
    }

    static QStringList hints()
    {
        QStringList shown;
        for (TfrmPage *p : MainWindowFixture().openPages())
            shown << p->cmdFavorite->toolTip();
        return shown;
    }

private slots:
    void init()
    {
        // The store file and the variable are emptied before the window opens, so that the first
        // page starts without a hint and no favorite of an earlier test shows through.
        QFile::remove(Registry::storePath());
        MyFavorite.clear();
        QVERIFY(m_main.openWithFirstPage());
    }
    void cleanup()
    {
        m_main.close();
        MyFavorite.clear();
    }

    void aNewPageShowsTheFavoriteAsItsButtonsHint()
    {
        QCOMPARE(page().cmdFavorite->toolTip(), QString());
        // MyFavorite holds UTF-8 bytes: \xc3\xa4 is one letter, and the hint must show it as "ä",
        // not as two characters.
        MyFavorite = "http://fav.example/\xc3\xa4";
        OpenPage("");
        QCOMPARE(Pages[1]->cmdFavorite->toolTip(), QStringLiteral("http://fav.example/ä"));
        // Only the page's creation takes the favorite.
        QCOMPARE(page().cmdFavorite->toolTip(), QString());
    }

    void rightClickOpensTheMenuWithSpecify()
    {
        QToolButton *button = page().cmdFavorite;
        QCOMPARE(page().PopupMenuCmdFavorite->actions().size(), 1);
        QCOMPARE(page().mnuSpecify->text(), QStringLiteral("Specify"));
        // Sent to the native window rather than to the button, because Qt derives the context menu
        // event from a right press that arrives at the window. The position is therefore mapped
        // from the button into window coordinates.
        QTest::mouseClick(button->window()->windowHandle(), Qt::RightButton, {},
                          button->mapTo(button->window(), button->rect().center()));
        QTRY_COMPARE(QApplication::activePopupWidget(), page().PopupMenuCmdFavorite);
        // An open popup would keep grabbing the input of whatever runs next. The tab count then
        // shows that the right click did not also bring up the favorite.
        page().PopupMenuCmdFavorite->close();
        QCOMPARE(m_main.tabs().count(), 1);
    }

    void clickBringsTheFavoriteUpHereOrInANewPage_data()
    {
        QTest::addColumn<bool>("favoriteSet");
        QTest::addColumn<bool>("pageShowsADocument");
        QTest::newRow("favorite, blank page") << true << false;
        QTest::newRow("favorite, document") << true << true;
        QTest::newRow("no favorite, blank page") << false << false;
        QTest::newRow("no favorite, document") << false << true;
    }
    void clickBringsTheFavoriteUpHereOrInANewPage()
    {
        QFETCH(bool, favoriteSet);
        QFETCH(bool, pageShowsADocument);
        // Without a favorite all three values are empty, and the click is expected to bring up a
        // blank page by the same rules.
        const QString favorite = favoriteSet ? writePage(QStringLiteral("favorite.html")) : QString();
        const QString favoriteLocation = favoriteSet ? fileUrl(favorite) : QString();
        MyFavorite = favorite.toUtf8();
        const QString here = pageShowsADocument ? fileUrl(writePage(QStringLiteral("here.html"))) : QString();
        // The document must have arrived before the click, since what the page shows decides
        // between reusing it and opening another.
        if (pageShowsADocument) {
            page().NavigateTo(here.toUtf8());
            QVERIFY(m_main.loads().waitFor(here));
        }

        QTest::mouseClick(page().cmdFavorite, Qt::LeftButton);

        // A blank page is reused. The history gets the address as it was given, a plain path or
        // even an empty one, while the finished load is reported as a file URL.
        if (!pageShowsADocument) {
            QCOMPARE(m_main.tabs().count(), 1);
            QCOMPARE(History.first(), favorite.toUtf8());
            QVERIFY(m_main.loads().waitFor(favoriteLocation));
            return;
        }
        QCOMPARE(m_main.tabs().count(), 2);
        // A page with a document is left alone: the favorite opens in slot 1, whose tab becomes
        // the current one. The new page needs a watcher of its own, and the first page must still
        // be at its old location.
        TfrmPage *opened = Pages[1];
        QCOMPARE(opened->TabPos, 1);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        QVERIFY(LoadWatcher(*opened->WB).waitFor(favoriteLocation));
        QCOMPARE(opened->edAddr->text(), favoriteLocation);
        QCOMPARE(page().WB->LocationURL(), here);
    }

    void withEverySlotTakenAClickOnADocumentDoesNothing()
    {
        MyFavorite = "http://fav.example/";
        // The document forces the click to ask for a new page; a blank page would have been reused
        // and the full table would not matter.
        QVERIFY(showDocument(page()));
        QVERIFY(fillPageTable());
        QTest::mouseClick(page().cmdFavorite, Qt::LeftButton);
        QCOMPARE(m_main.tabs().count(), MaxPages);
        QVERIFY(page().WB->LocationURL().endsWith(QStringLiteral("document.html")));
    }

    void specifySetsTheFavoriteEverywhere_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaceText");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("written");
        // One character over the limit of the box, so the last key must have no effect and 255
        // remain.
        const QString long256(256, u'a');
        QTest::newRow("new address") << QByteArray("http://old.example/") << int(Dialog::Confirm) << true
                                     << "http://new.example/ä" << QByteArray("http://new.example/\xc3\xa4") << true;
        QTest::newRow("first address") << QByteArray() << int(Dialog::Confirm) << true << "http://first.example/"
                                       << QByteArray("http://first.example/") << true;
        QTest::newRow("kept as typed") << QByteArray() << int(Dialog::Confirm) << true << "  example.com/x "
                                       << QByteArray("  example.com/x ") << true;
        QTest::newRow("at most 255 characters") << QByteArray() << int(Dialog::Confirm) << true << long256
                                                << long256.left(255).toUtf8() << true;
        QTest::newRow("typed after the old text") << QByteArray("http://old.example/") << int(Dialog::Confirm)
                                                  << false << "x" << QByteArray("x") << true;
        // An empty answer changes nothing. "written" is false although "after" holds the old
        // address, because restartWithFavorite() set only the variable and the store stays without
        // a value.
        QTest::newRow("empty confirmed") << QByteArray("http://old.example/") << int(Dialog::Confirm) << true << ""
                                         << QByteArray("http://old.example/") << false;
        // Cancel gives back the favorite, which is written again.
        QTest::newRow("cancelled") << QByteArray("http://old.example/") << int(Dialog::Cancel) << true << "typed"
                                   << QByteArray("http://old.example/") << true;
        QTest::newRow("cancelled, no favorite") << QByteArray() << int(Dialog::Cancel) << true << "typed"
                                                << QByteArray() << false;
    }
    void specifySetsTheFavoriteEverywhere()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, answer);
        QFETCH(bool, replaceText);
        QFETCH(QString, typed);
        QFETCH(QByteArray, after);
        QFETCH(bool, written);
        // Three pages are open in the end and "Specify" is chosen on the middle one, so a hint
        // that changed only there, or only on later pages, would be noticed.
        QVERIFY(restartWithFavorite(before));
        OpenPage("");
        OpenPage("");
        const QString oldHint = QString::fromUtf8(before);

        Dialog dialog;
        dialog.answer = Dialog::Answer(answer);
        dialog.replaceText = replaceText;
        dialog.typed = typed;
        QVERIFY(specify(*Pages[1], dialog));

        QCOMPARE(dialog.caption, QStringLiteral("My Favorite"));
        QCOMPARE(dialog.prompt, QStringLiteral("Please specify URL you want"));
        // The box opens with the current favorite filled in and wholly selected.
        QCOMPARE(dialog.textAtStart, oldHint);
        QCOMPARE(dialog.selectedAtStart, oldHint);
        QCOMPARE(dialog.maxLength, 255);
        QCOMPARE(dialog.error, QString());
        QCOMPARE(MyFavorite, after);
        // A null QVariant stands for a store without the key, which differs from a key with an
        // empty value.
        QCOMPARE(storedFavorite(), written ? QVariant(QString::fromUtf8(after)) : QVariant());
        const QString newHint = written ? QString::fromUtf8(after) : oldHint;
        QCOMPARE(hints(), QStringList(3, newHint));
        // A fourth page, in slot 3, takes its hint from MyFavorite at creation, so it checks the
        // variable by another way than the updated hints.
        OpenPage("");
        QCOMPARE(Pages[3]->cmdFavorite->toolTip(), QString::fromUtf8(after));
    }

    // Kept last: a store that failed to write keeps the refused value
    // pending in this process.
    void aStoreThatCannotBeWrittenShowsTheError_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("store folder is a plain file") << true;
        QTest::newRow("disk refuses writes") << false;
    }
    void aStoreThatCannotBeWrittenShowsTheError()
    {
        QFETCH(bool, folderIsAFile);
        const QString folder = QFileInfo(Registry::storePath()).path();
        const QByteArray old = "http://old.example/";
        // With a plain file where the folder should be, the store can neither be created nor
        // opened. The other row needs a good store with the old favorite in it, to see that a
        // refused write leaves it whole.
        if (folderIsAFile) {
            QDir(folder).removeRecursively();
            writeBytes(folder, "not a folder");
        } else {
            storeFavorite(old);
        }
        QVERIFY(restartWithFavorite(old));
        OpenPage("");
        // Its blank page loaded, so that no late load of it meets the
        // favorite's at the end.
        QVERIFY(LoadWatcher(*Pages[1]->WB).waitFor(QString()));
        // The title is what the error box is expected to carry as its caption.
        Application::instance()->setTitle(QStringLiteral("Kelvro"));

        // Written before the refusal starts, because this file, too, could not be written under a
        // limit of 0.
        const QString newFavorite = writePage(QStringLiteral("new.html"));
        Dialog dialog;
        dialog.typed = newFavorite;
        {
            // Engaged only for the full disk. The block ends the refusal before the checks and the
            // later write, and also if QVERIFY returns early.
            std::optional<WritesRefused> refused;
            if (!folderIsAFile)
                refused.emplace();
            QVERIFY(specify(page(), dialog));
        }

        QCOMPARE(dialog.errorCaption, QStringLiteral("Kelvro"));
        QCOMPARE(dialog.error, QStringLiteral("Failed to set data for 'myFavorite' in \"%1\".").arg(Registry::storePath()));
        // The new favorite holds for this run although it was not stored, while the hints of both
        // pages keep the old one.
        QCOMPARE(MyFavorite, newFavorite.toUtf8());
        QCOMPARE(hints(), QStringList(2, QString::fromUtf8(old)));
        if (folderIsAFile) {
            // Clears the way for the next row, whose storeFavorite() needs a real folder at this
            // place.
            QFile::remove(folder);
        } else {
            QVERIFY(fileHoldsFavorite(old));
            // A later write of another value leaves the favorite as it was.
            Registry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), false));
            registry.WriteString(QStringLiteral("other"), "value");
            // Shows that the later write did reach the disk; without this the check after it would
            // pass even if nothing had been written.
            QVERIFY(readBytes(Registry::storePath()).contains("other=value"));
            QVERIFY(fileHoldsFavorite(old));
        }
        // The program goes on: the button brings up the favorite of this run.
        QTest::mouseClick(Pages[1]->cmdFavorite, Qt::LeftButton);
        QVERIFY(LoadWatcher(*Pages[1]->WB).waitFor(fileUrl(newFavorite)));
    }
};

KELVRO_GUI_TEST_MAIN(TestFavorite)
#include "test_favorite.moc"
