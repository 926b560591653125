#pragma once

class QWebEngineProfile;

// The one profile every page shares. Cookies, local storage and site data
// live under the user's data folder and the disk cache under the user's
// cache folder, so a sign-in or a site setting outlasts the program. It is
// made with the first page and goes with the application object, after the
// last page.
QWebEngineProfile *sharedProfile();

// Whether pages load their pictures by themselves: every page of the shared
// profile follows it, those made before the call and after it.
void setInlinePicturesShown(bool shown);
