// The browser control's part in freeing the memory of pages the user has
// not looked at for a while: what keeps a page's process, asking the
// document, letting the process go and getting the page back.
#include "browser/WebBrowser.h"

#include "browser/DevToolsWindow.h"
#include "browser/DocumentLayers.h"
#include "browser/DownloadManager.h"
#include "browser/PagePrinter.h"
#include "browser/Profile.h"
#include "browser/ViewSight.h"
#include "platform/Error.h"
#include "saver/MemorySaverRules.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <exception>
#include <utility>

namespace {

using LifecycleState = QWebEnginePage::LifecycleState;

// Runs in the page's own world before its scripts, so that it sees every
// handler the page adds for leaving, and text typed where no form field
// keeps a default to compare with (an editable element).
const char LeavingWatch[] = R"js(
(() => {
    let kept = false;
    const add = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, listener, options) {
        if (type === 'beforeunload' && this === window)
            kept = true;
        return add.call(this, type, listener, options);
    };
    add.call(document, 'input', (event) => {
        if (event.target && event.target.isContentEditable)
            kept = true;
    }, true);
    Object.defineProperty(window, '__kelvroKeepsInput', { value: () => kept });
})();
)js";

// Whether a form field differs from what the document gave it, in the
// document or a frame of its own origin, or the page asks before leaving.
const char KeepsInputQuestion[] = R"js(
(() => {
    const changed = (doc) => {
        for (const field of doc.querySelectorAll('input, textarea, select')) {
            if (field.type === 'checkbox' || field.type === 'radio') {
                if (field.checked !== field.defaultChecked)
                    return true;
            } else if (field.tagName === 'SELECT') {
                for (const option of field.options)
                    if (option.selected !== option.defaultSelected)
                        return true;
            } else if (field.value !== field.defaultValue) {
                return true;
            }
        }
        for (const frame of doc.querySelectorAll('iframe, frame')) {
            try {
                if (frame.contentDocument && changed(frame.contentDocument))
                    return true;
            } catch (e) {
            }
        }
        return false;
    };
    const watched = typeof window.__kelvroKeepsInput === 'function' && window.__kelvroKeepsInput();
    return watched || !!window.onbeforeunload || changed(document);
})()
)js";

} // namespace

void TWebBrowser::watchForLeaving()
{
    QWebEngineScript watch;
    watch.setName(QStringLiteral("kelvroLeavingWatch"));
    watch.setSourceCode(QString::fromUtf8(LeavingWatch));
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watch.setWorldId(QWebEngineScript::MainWorld);
    watch.setRunsOnSubFrames(false);
    enginePage()->scripts().insert(watch);
}

qint64 TWebBrowser::coveredSinceMs() const
{
    return m_coveredSinceMs;
}

bool TWebBrowser::mayFreeMemory() const
{
    return m_covered && !isMemoryFreed() && !enginePage()->recentlyAudible() && !m_capturing && !m_fullScreen
           && m_openQuestions == 0 && !m_printer->isPrintingThis() && !m_devTools
           && !DownloadManager::of(sharedProfile())->runsFor(enginePage());
}

bool TWebBrowser::isMemoryFreed() const
{
    return m_loadsLater || enginePage()->lifecycleState() == LifecycleState::Discarded;
}

void TWebBrowser::askDocumentWhetherItKeepsInput(std::function<void(bool keeps)> answer)
{
    QPointer<TWebBrowser> self(this);
    enginePage()->runJavaScript(QString::fromUtf8(KeepsInputQuestion), QWebEngineScript::MainWorld,
                          [self, answer](const QVariant &keeps) {
                              // No answer (a page that runs no script) keeps the page too.
                              if (self)
                                  answer(!keeps.isValid() || keeps.toBool());
                          });
}

// The document answers later; by then the page may have come forward, or
// started something that keeps it.
void TWebBrowser::FreeMemory(std::function<void(bool freed)> done)
{
    const auto tell = [done](bool freed) {
        if (done)
            done(freed);
    };
    if (!mayFreeMemory()) {
        tell(false);
        return;
    }
    askDocumentWhetherItKeepsInput([this, tell](bool keeps) {
        if (keeps || !mayFreeMemory()) {
            tell(false);
            return;
        }
        enginePage()->setLifecycleState(LifecycleState::Discarded);
        tell(isMemoryFreed());
    });
}

void TWebBrowser::comeBackFromFreedMemory()
{
    // A page restored for later loads for the first time in this run: it
    // was not reloaded.
    if (m_loadsLater) {
        LoadNow();
        return;
    }
    // The word goes up once the page is back: its load clears the status
    // text on the way.
    m_tellReloaded = true;
    enginePage()->setLifecycleState(LifecycleState::Active);
}

void TWebBrowser::restoreHistoryLater(const QString &address, const QByteArray &history)
{
    if (!address.isEmpty() && !QUrl::fromUserInput(address).isValid())
        throw Error(QStringLiteral("The address \"%1\" is not valid.").arg(address));
    m_loadsLater = true;
    m_laterAddress = address;
    m_laterHistory = history;
    // The engine started a page process for the empty document as the view
    // was shown; a page that waits keeps none. The engine lets it go at the
    // next pass of the loop, unless the page loads before (the one in front
    // of a start).
    setViewInSight(*m_view, false);
    QTimer::singleShot(0, this, [this] {
        if (m_loadsLater)
            enginePage()->setLifecycleState(LifecycleState::Discarded);
    });
}

void TWebBrowser::LoadNow()
{
    if (!m_loadsLater)
        return;
    m_loadsLater = false;
    showLayer(m_layers->currentWidget());
    // Until the engine has its address, the page is at the one it was
    // restored with.
    const QString address = m_laterAddress;
    // The history goes in while the page waits; waking it loads the entry
    // the history has in front.
    const bool restored = RestoreHistory(std::exchange(m_laterHistory, QByteArray()));
    enginePage()->setLifecycleState(LifecycleState::Active);
    if (restored)
        return;
    try {
        Navigate(address);
    } catch (const std::exception &) {
        // An address that names no location leaves the page blank, as at a
        // start that opens it.
    }
}
