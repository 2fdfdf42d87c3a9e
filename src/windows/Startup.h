#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <thread>

class DesktopServices;
class QApplication;
class TForm1;
class TPasport;
class TSubjects;

// A job of the start-up run on a second thread while the first one connects to the display and
// builds the windows; waited for when this goes, so that nothing it uses is taken apart under it.
class StartedAhead
{
public:
    explicit StartedAhead(void (*job)());
    ~StartedAhead();
    StartedAhead(const StartedAhead&) = delete;
    StartedAhead& operator=(const StartedAhead&) = delete;

private:
    std::thread m_thread;
};

// The system's font configuration, which the first font waits for otherwise. Needs no application
// object: begun before it, it runs while the application connects to the display.
void readFontConfiguration();

// What the first paint waits for otherwise: Qt's image format plugins, which the first image Qt
// reads (the window icon, the style's group box frame) loads one library after another, and the
// threads of Qt's global pool, among which the painter shares the filling of every tall shape
// (the tab page's frame, the group boxes). Once the application exists, and waited for before it
// goes; the threads stay in the pool.
void prepareFirstPaint();

// The window carries its own copy of the icon, from the program's resources (:/icons/<size>.png):
// a theme lookup may find only the SVG, which needs a plugin.
void installWindowIcon();

// Qt's own Russian texts for standard buttons and dialogs, with ours for what its catalogue lacks,
// and Russian dates and numbers in Qt's own dialogs.
void installRussianTranslations(QApplication& application);

// The layout was drawn for Tahoma 8 pt: use Tahoma when a copy is at hand, the platform's sans
// font otherwise, 11 pixels high either way. Returns the family in use.
QString installApplicationFont();

// Once the event loop runs, so that every question shows over the shown window: the drafts left by
// editors no longer running are offered, then a passport file named on the command line (as the
// desktop's "Open with" passes it) opens, unless a draft was restored instead.
void openPassportFromArguments(TPasport& window, const QStringList& arguments);

// The three windows in their order of creation: the main window, then the section dialog, then
// the identifier dialog. The dialogs belong to the main window.
struct EditorWindows
{
    explicit EditorWindows(DesktopServices& services);
    ~EditorWindows();

    std::unique_ptr<TPasport> Pasport;
    TSubjects* Subjects = nullptr;
    TForm1* Form1 = nullptr;
};
