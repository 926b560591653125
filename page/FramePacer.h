#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

// While pages load, a window is drawn at most once a frame: the changes a
// load makes within one frame (the bar shown, the address set, the bar
// hidden again when the load was quick) reach the screen in one update
// pass. Only drawing waits; every change itself is made at once.
class FramePacer : public QObject {
    Q_OBJECT
public:
    // The window's pacer, made on first use; it lives as long as the window.
    static FramePacer &of(QWidget &window);

    // One load starts or ends; the window is paced while any is under way.
    void beginLoad();
    void endLoad();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FramePacer(QWidget &window);
    void drawHeldPass();

    QWidget &m_window;
    QPointer<QWindow> m_platformWindow;
    int m_loads = 0;
    // Whose pass waits for the end of the frame, if any.
    QPointer<QObject> m_heldFor;
    QTimer m_frame{this};
};

// One page's share of its window's pacing: on while its load is under way.
class LoadPacing {
public:
    LoadPacing() = default;
    ~LoadPacing() { setLoading(false); }
    LoadPacing(const LoadPacing &) = delete;
    LoadPacing &operator=(const LoadPacing &) = delete;

    void attach(QWidget &window) { m_pacer = &FramePacer::of(window); }
    void setLoading(bool loading);

private:
    QPointer<FramePacer> m_pacer;
    bool m_loading = false;
};
