#pragma once

class QWebEngineView;

// Puts a view in or out of sight. Out of sight it draws nothing and gives
// back what only drawing needs: the scene it composes the page in and the
// framebuffer behind it, which cost about as much as the picture of the
// page itself. Coming back into sight it builds them anew and shows the
// page's last picture at once, while the engine draws a fresh one. The
// page behind the view, its document and scripts, are not touched.
void setViewInSight(QWebEngineView &view, bool inSight);
