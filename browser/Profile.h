#pragma once

class QWebEngineProfile;
class QWidget;

// The one profile every page shares. Cookies, local storage and site data
// live under the user's data folder and the disk cache under the user's
// cache folder, so a sign-in or a site setting outlasts the program. It is
// made with the first page and goes with the application object, after the
// last page, unless closeSharedProfile() ends it first.
QWebEngineProfile *sharedProfile();

// Ends the profile once the pages are gone, and gives the engine a moment
// to write what it held back. The engine writes cookies only every half
// minute and as a profile ends; one left to the application object ends
// after the engine itself began to shut down, and what it held back was
// then lost now and then.
void closeSharedProfile();

// What the user may have the program forget of the sites they visited: the
// marks on links to visited pages, the disk cache, and every cookie.
void forgetVisitedLinks();
void clearCache();
void clearCookies();
// Takes the downloads that ended off the "Downloads" window's list.
void clearDownloadList();
// Brings the "Downloads" window up again with the downloads of this run,
// over `owner` when none was shown yet.
void showDownloadsWindow(QWidget *owner);

// Whether pages load their pictures by themselves: every page of the shared
// profile follows it, those made before the call and after it.
void setInlinePicturesShown(bool shown);
