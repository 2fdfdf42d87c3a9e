#include "windows/Startup.h"

#include "windows/Add.h"
#include "windows/Form.h"
#include "windows/Subj.h"
#include "windows/WholeCharacters.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QSemaphore>
#include <QThreadPool>
#include <QTranslator>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <system_error>

namespace {

constexpr int kPainterThreadsAtMost = 8;
constexpr int kPainterThreadsWaitMs = 2000;

const char* const kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

} // namespace

StartedAhead::StartedAhead(void (*job)())
{
    // Without a second thread the first one does the same when it comes to it.
    try {
        m_thread = std::thread(job);
    } catch (const std::system_error&) {
    }
}

StartedAhead::~StartedAhead()
{
    if (m_thread.joinable())
        m_thread.join();
}

void readFontConfiguration()
{
    // Qt asks for the same configuration; whichever thread comes second finds it made.
    FcInit();
}

void prepareFirstPaint()
{
    // Asking for a handler by format name loads every plugin to ask it; nothing is read.
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader(&nothing, "png").canRead();
    // Each task waits until all have begun, so that every thread the painter can use is made: it
    // fills a shape in parts of 64 lines, and the tallest shape of the window has fewer than 512.
    // The tasks own what they wait on, and the wait is bounded: a thread the pool fails to make
    // leaves its task unrun, and the start goes on without it.
    struct Meeting
    {
        QSemaphore begun;
        QSemaphore go;
    };
    const auto meeting = std::make_shared<Meeting>();
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int threads = std::min(pool->maxThreadCount(), kPainterThreadsAtMost);
    for (int i = 0; i < threads; ++i) {
        pool->start([meeting] {
            meeting->begun.release();
            meeting->go.acquire();
        });
    }
    meeting->begun.tryAcquire(threads, kPainterThreadsWaitMs);
    meeting->go.release(threads);
}

void installWindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

void installRussianTranslations(QApplication& application)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The file types in Qt's dialogs follow the default locale, whatever the desktop's.
    QLocale::setDefault(russian);
    auto* translator = new QTranslator(&application);
    if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
    // Installed last, so asked first: only what Qt's catalogue lacks.
    auto* ours = new QTranslator(&application);
    if (ours->load(QStringLiteral(":/translations/qt_extra_ru.qm")))
        QApplication::installTranslator(ours);
    else
        delete ours;
}

QString installApplicationFont()
{
    QString family;
    for (const char* path : kTahomaFiles) {
        if (!QFile::exists(QString::fromLatin1(path)))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty())
            family = families.constFirst();
    }
    QFont font = family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(family);
    font.setPixelSize(11);
    QApplication::setFont(font);
    return font.family();
}

void openPassportFromArguments(TPasport& window, const QStringList& arguments)
{
    const QString path = arguments.isEmpty() || arguments.constFirst().isEmpty()
                             ? QString()
                             : QFileInfo(arguments.constFirst()).absoluteFilePath();
    QMetaObject::invokeMethod(
        &window,
        [&window, path] {
            if (!window.offerLeftDrafts(path) && !path.isEmpty())
                window.openPassport(path);
        },
        Qt::QueuedConnection);
}

EditorWindows::EditorWindows(DesktopServices& services) : Pasport(std::make_unique<TPasport>(services))
{
    Subjects = new TSubjects(Pasport.get());
    Form1 = new TForm1(Pasport.get());
    Pasport->setDialogs(Subjects, Form1);
    keepCharactersWhole(*Pasport);
}

EditorWindows::~EditorWindows() = default;
