// The binding's accelerator object: the browser keys of the document.
#include "browser/Accelerators.h"
#include "browser/BrowserKeys.h"
#include "browser/WebBrowser.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWebEngineView>

namespace {

// The engine hands every key it has no use for back to the control itself
// (the view's parent), after the document has seen it: a key that a text
// field or the page's script took never comes back. Only those keys are
// browser keys; the key on its way into the document is not.
class DocumentAccelerators : public TInPlaceActiveObject {
public:
    explicit DocumentAccelerators(TWebBrowser &browser) : m_browser(&browser) {}

    bool TranslateAccelerator(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || receiver != m_browser.data())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (browserCommandFor(key->key(), key->modifiers())) {
        case BrowserCommand::Refresh:
            m_browser->Refresh();
            return true;
        case BrowserCommand::GoBack:
            m_browser->GoBack();
            return true;
        case BrowserCommand::GoForward:
            m_browser->GoForward();
            return true;
        case BrowserCommand::Stop:
            m_browser->Stop();
            return true;
        case BrowserCommand::None:
            return false;
        }
        return false;
    }

private:
    // Whoever holds this object may outlive the control.
    QPointer<TWebBrowser> m_browser;
};

} // namespace

bool TWebBrowser::isOwnWidget(const QObject *object) const
{
    return object == this || object == m_view || object == m_view->focusProxy();
}

std::shared_ptr<TInPlaceActiveObject> TWebBrowser::InPlaceActiveObject()
{
    if (!m_view->focusProxy())
        return nullptr;
    return std::make_shared<DocumentAccelerators>(*this);
}
