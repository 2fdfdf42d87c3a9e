// The draft of a passport that is in no file yet: when it is written and removed, where it lives
// and with which rights, what the start-up question says and what each answer does, two editors
// at once, locks left by a crash, drafts that cannot be read and folders that cannot be written.

#include "core/draft/DraftKeeper.h"
#include "core/draft/DraftStore.h"
#include "core/passport/PassportDocument.h"
#include "core/passport/PassportReader.h"
#include "core/shell/EndSignals.h"
#include "core/shell/Failure.h"
#include "support/EditorTest.h"
#include "support/FakeServices.h"
#include "support/Files.h"
#include "support/Passports.h"
#include "support/SmallDisk.h"
#include "support/Unwritable.h"
#include "support/UserActions.h"
#include "windows/Form.h"
#include "windows/MemoEdit.h"
#include "windows/Startup.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed time in the past, so a file dated with it is older than anything the test writes.
constexpr qint64 kChangedAt = 1450000000; // 13.12.2015 09:46:40 UTC

// Only names matching the draft pattern, sorted by name, so the lock files beside them are not
// counted.
QStringList draftsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("draft-*.qdx.xml")}, QDir::Files, QDir::Name);
}

// lstat reports a symbolic link's own mode rather than its target's. The mask keeps the
// permission, set-id and sticky bits, and a missing path gives -1.
int modeOf(const QString& path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

ReadPassport readDraft(const QString& path)
{
    return readPassportDocument(readAll(path));
}

// A title plus a two-line description with CR LF and one author, so a draft made from it holds
// more than a title.
PassportSnapshot titled(const QString& title)
{
    PassportSnapshot passport;
    passport.title = title;
    passport.description = QStringLiteral("Описание\r\nв две строки");
    passport.authors.append(participantEntry(validId(1234567), QStringLiteral("Иванов"), QString(), QString()));
    return passport;
}

// A file's modification time, as the file system keeps it.
bool setModified(const QString& path, qint64 seconds)
{
    // setFileTime works on an open file, hence the ReadWrite open. The result is false if either
    // step fails.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime);
}

// A draft left by an editor that no longer runs: no lock beside it, and written at its last change,
// `stored`. `source` is the passport file it holds changes of, or empty.
QString leaveDraft(const QString& folder, const PassportSnapshot& passport, qint64 stored, const QString& name,
                   const QString& source = QString())
{
    // The name is appended as it is, so folder must end with a slash.
    QDir().mkpath(folder);
    const QString path = folder + name;
    writeFileBytes(path, withDraftSource(serializePassportDocument(
                                             BuildPassportDocument(passport, PassportDocumentKind::Saved, stored)),
                                         source));
    // The test run is stopped, since checks that rely on the date would prove nothing.
    if (!setModified(path, stored))
        qFatal("cannot date %s", qPrintable(path));
    return path;
}

// Every draft under `folder` and the folders within it, wherever a link led the writing.
QStringList draftsAnywhereIn(const QString& folder)
{
    QStringList found;
    // The pattern takes locks as well as drafts, and the walk goes into every subfolder, hidden
    // files included.
    QDirIterator it(folder, {QStringLiteral("draft-*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Above the largest pid Linux hands out (2^22): no process has it.
constexpr qint64 kDeadPid = 0x3ffffffe;

QByteArray lockOf(qint64 pid, const QString& program)
{
    // The lock's layout: pid, program name and host name, each on its own line ending with a
    // newline.
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// The lock of an editor that still runs: this very process.
QByteArray runningLock()
{
    // This process's pid and file name, so a check of the lock finds its owner alive.
    return lockOf(QCoreApplication::applicationPid(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QByteArray deadLock()
{
    // The editor's program name with a pid no process has, so the owner counts as gone.
    return lockOf(kDeadPid, QStringLiteral("lumarinda-passport"));
}

// The state the small disk is put in before a claim is tried.
enum class Disk
{
    Free,
    Full,
    ReadOnly,
};

// True once the disk is in that state. A free disk needs nothing done.
bool spoil(SmallDisk& disk, Disk state)
{
    switch (state) {
    case Disk::Free:
        return true;
    case Disk::Full:
        return disk.fill();
    case Disk::ReadOnly:
        return disk.makeReadOnly();
    }
    return false;
}

// A draft folder whose making fails: its parent is a file. Needs no root.
QString blockedDraftFolder(FakeServices& services)
{
    // A plain file stands where the draft folder's parent should be, so making the folder fails
    // whatever the user's rights.
    writeFileBytes(services.folder() + QStringLiteral("blocked"), "a file, not a folder");
    return services.folder() + QStringLiteral("blocked/lumarinda-passport");
}

// Everything a save asks for.
void fillComplete(UserActions& user)
{
    user.typeInto("title", QStringLiteral("Работа"));
    user.typeInto("description", QStringLiteral("Описание"));
    user.chooseSections({kBiology});
    user.addPerson(kAuthors, QStringLiteral("123-456-798"));
    user.typeNames(kAuthors, {QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович")});
    user.addPerson(kTeachers, QStringLiteral("100-018-305"));
    user.typeNames(kTeachers, {QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович")});
}

} // namespace

// Each test starts a fresh editor on fake services whose clock, questions, answers and folders the
// test scripts, and destroys it afterwards.
class DraftTest : public EditorTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void draftFollowsTheLastChange();
    void whatKeepsADraft_data();
    void whatKeepsADraft();
    void closingKeepsTheDraft();
    void askedToEnd_data();
    void askedToEnd();
    void draftIsPrivate();
    void folderFromTheEnvironment_data();
    void folderFromTheEnvironment();

    void questionTextsAndButtons_data();
    void questionTextsAndButtons();
    void answers_data();
    void answers();
    void newestFirst();
    void twentyNewestOffered();
    void startWithAFileOffersOnlyItsDrafts();
    void restoredDraftKeepsItsFile();
    void twoEditors();
    void staleLock();
    void damagedDraft();

    void claimTable_data();
    void claimTable();
    void unclaimedDraftRestored();
    void staleLocksWithoutDraft_data();
    void staleLocksWithoutDraft();
    void sectionDialogOpen();

    void closeAsksOnlyWhenInputWouldBeLost_data();
    void closeAsksOnlyWhenInputWouldBeLost();
    void closeQuestionAnswers_data();
    void closeQuestionAnswers();
    void endNotes();

    void unwritableDraft_data();
    void unwritableDraft();
    void refusedFolder_data();
    void refusedFolder();

private:
    // draftFolderPath has no trailing slash, and file names are appended to this.
    QString draftFolder() const { return m_services->draftFolderPath + u'/'; }
    TPasport& window() const { return *m_windows->Pasport; }
    void typeTitle(const QString& text) { user().typeInto("title", text); }
};

void DraftTest::init()
{
    // Set before the editor is made, so the last-change times in questions read the same on any
    // machine.
    qputenv("TZ", "UTC");
    createEditor();
}

void DraftTest::cleanup()
{
    destroyEditor();
}

// Typing never waits on the disk: the draft comes two seconds after the last key, once.
void DraftTest::draftFollowsTheLastChange()
{
    typeTitle(QStringLiteral("Мост"));
    // One millisecond short of the delay: no draft yet.
    m_services->elapse(kDraftDelayMs - 1);
    QVERIFY(draftsIn(draftFolder()).isEmpty());
    // A key within the delay restarts the wait. After delay−1 more there is still no draft, though
    // more than the delay has passed since the first key.
    typeTitle(QStringLiteral(" через реку"));
    m_services->elapse(kDraftDelayMs - 1);
    QVERIFY(draftsIn(draftFolder()).isEmpty());
    // The last millisecond, and the draft is written.
    m_services->elapse(1);
    const QStringList drafts = draftsIn(draftFolder());
    QCOMPARE(drafts.size(), 1);
    QCOMPARE(readDraft(draftFolder() + drafts.constFirst()).passport.title, QStringLiteral("Мост через реку"));
    // Written again, it would be a new file of today.
    QVERIFY(setModified(draftFolder() + drafts.constFirst(), kChangedAt));
    // Ten delays with no key. The unchanged modification time shows the draft was not written
    // again.
    m_services->elapse(10 * kDraftDelayMs);
    QCOMPARE(draftsIn(draftFolder()), drafts);
    QCOMPARE(QFileInfo(draftFolder() + drafts.constFirst()).lastModified().toSecsSinceEpoch(), kChangedAt);
    // Nothing was said along the way.
    QVERIFY(m_services->messages.isEmpty());
}

using Steps = std::function<void(DraftTest&, UserActions&, FakeServices&, TPasport&)>;

void DraftTest::whatKeepsADraft_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("kept");
    // Opens a passport from a file built the way a draft is, but named outside the draft pattern
    // and placed in the services' folder.
    const auto openFile = [](FakeServices& services, TPasport& window) {
        PassportSnapshot passport = titled(QStringLiteral("Из файла"));
        passport.subjectSlots[0] = 2;
        const QString path = leaveDraft(services.folder(), passport, kChangedAt, QStringLiteral("work.qdx.xml"));
        window.openPassport(path);
    };
    // Nothing done: no input and no draft.
    QTest::newRow("start state") << Steps([](auto&, auto&, auto&, auto&) {}) << false;
    QTest::newRow("a title typed") << Steps([](auto&, UserActions& user, auto&, auto&) {
        user.typeInto("title", QStringLiteral("Т"));
    }) << true;
    // Text typed and then erased leaves nothing to keep.
    QTest::newRow("a comment typed, then erased") << Steps([](auto&, UserActions& user, auto&, auto&) {
        user.typeInto("Notes", QStringLiteral("Ж"));
        QTest::keyClick(user.control<QWidget>("Notes"), Qt::Key_Backspace);
    }) << false;
    QTest::newRow("an author added") << Steps([](auto&, UserActions& user, auto&, auto&) {
        user.addPerson(kAuthors, QStringLiteral("123-456-798"));
    }) << true;
    QTest::newRow("a section chosen") << Steps([](auto&, UserActions& user, auto&, auto&) {
        user.chooseSections({kBiology});
    }) << true;
    // A passport just opened is held by its file, so it needs no draft.
    QTest::newRow("a passport opened") << Steps([openFile](auto&, auto&, FakeServices& services, TPasport& window) {
        openFile(services, window);
    }) << false;
    // A change after opening is input the file does not hold, so a draft follows.
    QTest::newRow("an opened passport changed")
        << Steps([openFile](auto&, UserActions& user, FakeServices& services, TPasport& window) {
               openFile(services, window);
               user.typeInto("public_phone", QStringLiteral("1"));
           })
        << true;
    // After a save the file holds the input, and the draft written before it must be gone.
    QTest::newRow("typed, then saved") << Steps([](auto&, UserActions& user, FakeServices& services, auto&) {
        fillComplete(user);
        services.elapse(kDraftDelayMs);
        // The draft exists before the save, so the row proves the save removed it rather than that
        // none was made.
        QCOMPARE(draftsIn(services.draftFolderPath).size(), 1);
        services.saveFileAnswers.push_back(services.folder() + QStringLiteral("Работа.qdx.xml"));
        user.press("SaveButton");
        // The save's own report is cleared, so the test's check for no messages still holds.
        services.messages.clear();
    }) << false;
}

void DraftTest::whatKeepsADraft()
{
    QFETCH(Steps, steps);
    QFETCH(bool, kept);
    // A copy of the helper, handed to the steps by reference.
    UserActions actions = user();
    steps(*this, actions, *m_services, window());
    // One full delay after the steps, so any pending draft gets written.
    m_services->elapse(kDraftDelayMs);
    // On failure this shows the first message's text, or an empty one if there is none.
    QVERIFY2(m_services->messages.isEmpty(), qPrintable(m_services->messages.value(0).text));
    QCOMPARE(draftsIn(draftFolder()).size(), kept ? 1 : 0);
}

// Closing asks nothing and writes the draft at once.
void DraftTest::closingKeepsTheDraft()
{
    typeTitle(QStringLiteral("Несохраненная работа"));
    window().show();
    // No time has passed, so the draft can only come from the close itself.
    QVERIFY(window().close());
    QVERIFY(m_services->messages.isEmpty());
    const QStringList drafts = draftsIn(draftFolder());
    QCOMPARE(drafts.size(), 1);
    QCOMPARE(readDraft(draftFolder() + drafts.constFirst()).passport.title, QStringLiteral("Несохраненная работа"));
}

// A draft holds contacts and the private comment: nobody else may read it or its lock.
void DraftTest::draftIsPrivate()
{
    user().typeInto("Notes", QStringLiteral("Только для оргкомитета"));
    m_services->elapse(kDraftDelayMs);
    // Only the owner may list or enter the folder.
    QCOMPARE(modeOf(m_services->draftFolderPath), 0700);
    // Hidden files are included, so anything else written beside them would be counted too.
    const QStringList files = QDir(draftFolder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 2); // the draft and its lock
    // Owner read and write only, for the draft and the lock alike.
    for (const QString& file : files)
        QVERIFY2(modeOf(draftFolder() + file) == 0600, qPrintable(file));
}

void DraftTest::folderFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/srv/state") << QStringLiteral("/srv/state/lumarinda-passport");
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/state/lumarinda-passport");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require, and the home
    // default is used.
    QTest::newRow("not absolute") << QByteArray("state")
                                  << QDir::homePath() + QStringLiteral("/.local/state/lumarinda-passport");
}

void DraftTest::folderFromTheEnvironment()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, expected);
    // Read first, so it can be put back before QCOMPARE, which returns from the test on failure.
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    // A null QByteArray marks the unset row, as an empty one would set the variable to empty.
    if (stateHome.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome);
    const QString path = draftFolderPath();
    qputenv("XDG_STATE_HOME", before);
    QCOMPARE(path, expected);
}

void DraftTest::questionTextsAndButtons_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("startFile");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // The heading when the draft belongs to no file.
    const QString found = QStringLiteral("Найден черновик паспорта работы, не сохраненный в файл:\n\n");
    const QString work = QStringLiteral("/home/ученик/Работа.qdx.xml");
    QTest::newRow("titled") << QStringLiteral("Мост через реку") << QString() << QString()
                            << found + QStringLiteral("«Мост через реку»\nпоследнее изменение: 13.12.2015 09:46\n\n"
                                                      "Восстановить его?");
    // An untitled draft shows the untitled wording without quotes.
    QTest::newRow("untitled") << QString() << QString() << QString()
                              << found + QStringLiteral("Без названия\nпоследнее изменение: 13.12.2015 09:46\n\n"
                                                        "Восстановить его?");
    // A draft of a file names the file by its name alone, with a different heading.
    QTest::newRow("changes of a file")
        << QStringLiteral("Мост") << QString() << work
        << QStringLiteral("Найден черновик паспорта работы:\n\nизменения паспорта «Мост», не сохраненные в файл "
                          "«Работа.qdx.xml»\nпоследнее изменение: 13.12.2015 09:46\n\nВосстановить его?");
    // When the start is asked to open the very file the draft belongs to, the question adds that
    // restoring means the file is not opened.
    QTest::newRow("started with that file")
        << QStringLiteral("Мост") << work << work
        << QStringLiteral("Найден черновик паспорта работы:\n\nизменения паспорта «Мост», не сохраненные в файл "
                          "«Работа.qdx.xml»\nпоследнее изменение: 13.12.2015 09:46\n\nВосстановить его?\n"
                          "Если восстановить черновик, файл «Работа.qdx.xml» открыт не будет.");
    // Odd characters and guillemets in the path pass into the text as they are. Only the file name
    // shows, and an untitled draft's title stays unquoted.
    QTest::newRow("untitled changes of a file with a quote in its path")
        << QString() << QString() << QStringLiteral("/tmp/a?>b/«Работа» 2.qdx.xml")
        << QStringLiteral("Найден черновик паспорта работы:\n\nизменения паспорта Без названия, не сохраненные в "
                          "файл ««Работа» 2.qdx.xml»\nпоследнее изменение: 13.12.2015 09:46\n\nВосстановить его?");
}

void DraftTest::questionTextsAndButtons()
{
    QFETCH(QString, title);
    QFETCH(QString, startFile);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    leaveDraft(draftFolder(), titled(title), kChangedAt, QStringLiteral("draft-left.qdx.xml"), source);
    // Answer 1 is the middle button, Later, so nothing is restored and the call returns false.
    m_services->choiceAnswers.push_back(1);
    QVERIFY(!window().offerLeftDrafts(startFile));
    QCOMPARE(m_services->choices.size(), 1);
    const FakeServices::Choice& choice = m_services->choices.constFirst();
    QCOMPARE(choice.text, expected);
    QCOMPARE(choice.caption, QStringLiteral("Электронный паспорт работы"));
    QCOMPARE(choice.buttons, (QStringList{"Восстановить", "Позже", "Удалить"}));
    // Later is the default button, so Enter keeps the draft.
    QCOMPARE(choice.defaultButton, 1);
    QVERIFY(m_services->messages.isEmpty());
}

void DraftTest::answers_data()
{
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QList<DesktopServices::Answer>>("confirmations");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("draftStays");
    using A = DesktopServices::Answer;
    // Each row gives the choices, the delete confirmations, whether the window gets the draft, and
    // whether the file remains.
    QTest::newRow("restore") << QList<int>{0} << QList<A>{} << true << true;
    QTest::newRow("later") << QList<int>{1} << QList<A>{} << false << true;
    // Delete, then No at the confirmation. The question comes again, and Later keeps the draft.
    QTest::newRow("delete, not confirmed, later") << QList<int>{2, 1} << QList<A>{A::No} << false << true;
    // A confirmed delete removes the file and restores nothing.
    QTest::newRow("delete, confirmed") << QList<int>{2} << QList<A>{A::Yes} << false << false;
}

void DraftTest::answers()
{
    QFETCH(QList<int>, choices);
    QFETCH(QList<DesktopServices::Answer>, confirmations);
    QFETCH(bool, restored);
    QFETCH(bool, draftStays);
    PassportSnapshot passport = titled(QStringLiteral("Мост"));
    // A picture, so a restore is shown to carry more than text.
    setPicture(passport, 40, 30, QStringLiteral("Вид сбоку"));
    const QString left = leaveDraft(draftFolder(), passport, kChangedAt, QStringLiteral("draft-left.qdx.xml"));
    // The answers are queued, and each question the editor asks takes the next one.
    m_services->choiceAnswers.assign(choices.begin(), choices.end());
    m_services->answers.assign(confirmations.begin(), confirmations.end());

    QCOMPARE(window().offerLeftDrafts(QString()), restored);
    // As many questions as answers given, since a refused delete asks again.
    QCOMPARE(m_services->choices.size(), choices.size());
    // The only messages are delete confirmations, and each has this wording and form.
    for (const FakeServices::Message& message : m_services->messages) {
        QCOMPARE(message.text,
                 QStringLiteral("Удалить черновик паспорта работы «Мост»? Восстановить его будет нельзя."));
        QCOMPARE(message.caption, QStringLiteral("Электронный паспорт работы"));
        QCOMPARE(message.icon, DesktopServices::Icon::Question);
        QCOMPARE(message.buttons, DesktopServices::Buttons::YesNo);
    }
    QCOMPARE(QFileInfo::exists(left), draftStays);
    // Only a restore leaves input in the window.
    QCOMPARE(window().holdsInput(), restored);
    if (restored) {
        // Filled as opening the file would, and still a draft: the same file, rewritten on change.
        QCOMPARE(serializePassportDocument(
                     BuildPassportDocument(window().passportSnapshot(), PassportDocumentKind::Saved, kChangedAt)),
                 readAll(left));
        // The restore claims the draft with a lock beside it.
        QVERIFY(QFileInfo::exists(left + QStringLiteral(".lock")));
        typeTitle(QStringLiteral(" и дорога"));
        m_services->elapse(kDraftDelayMs);
        // Still one draft under the same name: the restored file is rewritten, not replaced by a
        // new one.
        QCOMPARE(draftsIn(draftFolder()), QStringList{QStringLiteral("draft-left.qdx.xml")});
        QCOMPARE(readDraft(left).passport.title, QStringLiteral("Мост и дорога"));
    } else {
        // Nobody holds it: the next start offers it again.
        QVERIFY(!QFileInfo::exists(left + QStringLiteral(".lock")));
    }
}

void DraftTest::newestFirst()
{
    // The names run a, b, c against the order of time, so the order asked must come from the
    // times.
    leaveDraft(draftFolder(), titled(QStringLiteral("Старый")), kChangedAt, QStringLiteral("draft-a.qdx.xml"));
    leaveDraft(draftFolder(), titled(QStringLiteral("Новый")), kChangedAt + 86400, QStringLiteral("draft-b.qdx.xml"));
    leaveDraft(draftFolder(), titled(QStringLiteral("Средний")), kChangedAt + 60, QStringLiteral("draft-c.qdx.xml"));
    // Later three times, so every draft is offered and kept.
    m_services->choiceAnswers = {1, 1, 1};
    QVERIFY(!window().offerLeftDrafts(QString()));
    QCOMPARE(m_services->choices.size(), 3);
    QVERIFY(m_services->choices.at(0).text.contains(QStringLiteral("«Новый»")));
    QVERIFY(m_services->choices.at(1).text.contains(QStringLiteral("«Средний»")));
    QVERIFY(m_services->choices.at(2).text.contains(QStringLiteral("«Старый»")));
}

// However many pile up, a start looks at the twenty written last, newest first, and leaves the
// rest for later; newest is when the file was written, even for a draft copied in since.
void DraftTest::twentyNewestOffered()
{
    // Named against their order of time.
    for (int i = 1; i <= 22; ++i)
        leaveDraft(draftFolder(), titled(QStringLiteral("Работа %1").arg(i)), kChangedAt + 60 * i,
                   QStringLiteral("draft-%1.qdx.xml").arg(100 - i));
    // Written with the oldest stored time, then redated to the newest, so the file time decides
    // the order rather than the time held inside.
    const QString copied =
        leaveDraft(draftFolder(), titled(QStringLiteral("Копия")), kChangedAt, QStringLiteral("draft-copy.qdx.xml"));
    QVERIFY(setModified(copied, kChangedAt + 60 * 23));
    // Twenty answers, all Later.
    m_services->choiceAnswers = std::deque<int>(20, 1);
    QVERIFY(!window().offerLeftDrafts(QString()));
    QStringList offered;
    for (const FakeServices::Choice& choice : std::as_const(m_services->choices))
        offered << choice.text.section(u'\n', 2, 2);
    QStringList expected = {QStringLiteral("«Копия»")};
    // Drafts 22 down to 4 make nineteen, and the copy makes twenty. Drafts 1 to 3 are not offered
    // this time.
    for (int i = 22; i >= 4; --i)
        expected << QStringLiteral("«Работа %1»").arg(i);
    QCOMPARE(offered, expected);
    // All 23 drafts remain, since Later removes nothing.
    QCOMPARE(draftsIn(draftFolder()).size(), 23);
}

// Each keeps its own draft, and a running editor's draft is offered to nobody; once it has ended,
// the next start offers it.
// A double click on a passport offers the drafts of that passport only; a plain start, all.
void DraftTest::startWithAFileOffersOnlyItsDrafts()
{
    const QString work = m_services->folder() + QStringLiteral("Работа.qdx.xml");
    // The passport file exists, as it would for a double click.
    writeFileBytes(work, "passport");
    leaveDraft(draftFolder(), titled(QStringLiteral("Своя")), kChangedAt, QStringLiteral("draft-a.qdx.xml"), work);
    // A draft of another file and a draft of no file, neither of which belongs to the file started
    // with.
    leaveDraft(draftFolder(), titled(QStringLiteral("Чужая")), kChangedAt + 1, QStringLiteral("draft-b.qdx.xml"),
               m_services->folder() + QStringLiteral("Другая.qdx.xml"));
    leaveDraft(draftFolder(), titled(QStringLiteral("Новая")), kChangedAt + 2, QStringLiteral("draft-c.qdx.xml"));

    m_services->choiceAnswers.push_back(1);
    // The same file under another spelling of its path.
    QVERIFY(!window().offerLeftDrafts(m_services->folder() + QStringLiteral("./Работа.qdx.xml")));
    QCOMPARE(m_services->choices.size(), 1);
    QVERIFY2(m_services->choices[0].text.contains(QStringLiteral("«Своя»")), qPrintable(m_services->choices[0].text));

    // Cleared, so the second start's questions are counted on their own.
    m_services->choices.clear();
    m_services->choiceAnswers = {1, 1, 1};
    QVERIFY(!window().offerLeftDrafts(QString()));
    // A plain start offers all three, whatever file each belongs to.
    QCOMPARE(m_services->choices.size(), 3);
    QCOMPARE(draftsIn(draftFolder()).size(), 3);
}

// Restored, the draft of a file still says which file: the next draft of it does too, and the
// save dialog starts in that file's folder.
void DraftTest::restoredDraftKeepsItsFile()
{
    const QString folder = m_services->folder() + QStringLiteral("works/");
    QDir().mkpath(folder);
    const QString work = folder + QStringLiteral("Работа.qdx.xml");
    PassportSnapshot passport = titled(QStringLiteral("Мост"));
    // A full passport with section, author, teacher and leader, so the save is not stopped as
    // incomplete and reaches the file dialog.
    passport.subjectSlots = {2, 0, 0, 0, 0};
    passport.authors = {person(1, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"))};
    passport.teachers = {person(2, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"))};
    passport.leaderIndex = 0;
    leaveDraft(draftFolder(), passport, kChangedAt, QStringLiteral("draft-a.qdx.xml"), work);
    // Answer 0 restores.
    m_services->choiceAnswers.push_back(0);
    QVERIFY(window().offerLeftDrafts(QString()));
    typeTitle(QStringLiteral("!"));
    m_services->elapse(kDraftDelayMs);
    const QStringList drafts = draftsIn(draftFolder());
    QCOMPARE(drafts.size(), 1);
    // The rewritten draft still names the source file.
    QCOMPARE(draftSourceOf(readAll(draftFolder() + drafts.constFirst())), work);

    // An empty answer cancels the file dialog, so only the folder it opened in is checked.
    m_services->saveFileAnswers.push_back(QString());
    user().press("SaveButton");
    QCOMPARE(m_services->saveRequests.size(), 1);
    // The folder comes without its trailing slash.
    QCOMPARE(m_services->saveRequests[0].folder, m_services->folder() + QStringLiteral("works"));
}

void DraftTest::twoEditors()
{
    // A second editor in the same process, on the same services and the same draft folder.
    auto second = std::make_unique<EditorWindows>(*m_services);
    typeTitle(QStringLiteral("Первый"));
    typeText(namedChild<QLineEdit>(*second->Pasport, "title"), QStringLiteral("Второй"));
    m_services->elapse(kDraftDelayMs);
    // Each editor keeps its own draft.
    QCOMPARE(draftsIn(draftFolder()).size(), 2);

    // Both drafts are held by editors still running, so neither start asks anything.
    QVERIFY(!window().offerLeftDrafts(QString()));
    QVERIFY(!second->Pasport->offerLeftDrafts(QString()));
    QVERIFY(m_services->choices.isEmpty());

    // Destroying the second editor leaves its draft but gives it up. The first editor's draft
    // stays held.
    second.reset();
    QCOMPARE(draftsIn(draftFolder()).size(), 2);
    EditorWindows third(*m_services);
    m_services->choiceAnswers.push_back(1);
    QVERIFY(!third.Pasport->offerLeftDrafts(QString()));
    QCOMPARE(m_services->choices.size(), 1);
    // Only the released draft is offered.
    QVERIFY(m_services->choices.constFirst().text.contains(QStringLiteral("«Второй»")));
}

// A crash leaves its lock behind; the owner no longer runs, so the draft is offered.
void DraftTest::staleLock()
{
    const QString left =
        leaveDraft(draftFolder(), titled(QStringLiteral("После сбоя")), kChangedAt, QStringLiteral("draft-x.qdx.xml"));
    // The lock names a pid no process has, with this host's name, as an editor killed mid-run
    // leaves it.
    writeFileBytes(left + QStringLiteral(".lock"), QByteArray::number(kDeadPid) + "\nlumarinda-passport\n" +
                                                       QSysInfo::machineHostName().toUtf8() + "\n");
    m_services->choiceAnswers.push_back(1);
    QVERIFY(!window().offerLeftDrafts(QString()));
    QCOMPARE(m_services->choices.size(), 1);
    QVERIFY(m_services->choices.constFirst().text.contains(QStringLiteral("«После сбоя»")));
}

// Said once, in Russian, and kept under its own name where no start looks for drafts.
void DraftTest::damagedDraft()
{
    QDir().mkpath(draftFolder());
    // XML cut off inside an attribute value.
    const QByteArray damaged = "<?xml version=\"1.0\"?><lumarinda><work title=\"Обрыв";
    writeFileBytes(draftFolder() + QStringLiteral("draft-d.qdx.xml"), damaged);
    QVERIFY(!window().offerLeftDrafts(QString()));
    QCOMPARE(m_services->messages.size(), 1);
    const FakeServices::Message& message = m_services->messages.constFirst();
    QVERIFY2(message.text.startsWith(QStringLiteral("Черновик паспорта работы «draft-d.qdx.xml» не читается: "
                                                    "текст файла не является правильным документом XML")),
             qPrintable(message.text));
    // The message ends with where the file went: a folder named unreadable inside the draft
    // folder.
    QVERIFY2(message.text.endsWith(QStringLiteral(".\nОн перенесен в папку «%1unreadable».").arg(draftFolder())),
             qPrintable(message.text));
    QCOMPARE(message.icon, DesktopServices::Icon::Warning);
    QCOMPARE(message.caption, QStringLiteral("Электронный паспорт работы"));
    // Moved with its bytes intact.
    QCOMPARE(readAll(draftFolder() + QStringLiteral("unreadable/draft-d.qdx.xml")), damaged);
    // No draft-named file is left in the folder a start searches.
    QVERIFY(draftsIn(draftFolder()).isEmpty());

    m_services->messages.clear();
    // A second start finds nothing, so it shows no message and asks no question.
    QVERIFY(!window().offerLeftDrafts(QString()));
    QVERIFY(m_services->messages.isEmpty());
    QVERIFY(m_services->choices.isEmpty());
}

void DraftTest::unwritableDraft_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    // Each row gives the fault and the system's reason, as it appears in the message.
    QTest::newRow("read-only folder") << false << QStringLiteral("Доступ запрещен");
    QTest::newRow("file size limit") << true << QStringLiteral("Файл слишком велик");
}

// Said once per run, with the folder and the reason; the editor goes on, and the draft comes
// once the folder takes it again.
void DraftTest::unwritableDraft()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    m_services->draftFolder(); // made as the editor makes it, then closed
    std::unique_ptr<Unwritable> unwritable;
    // The file size limit is read first, so it can be put back after each step.
    rlimit original{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // Writing past a lowered size limit raises SIGXFSZ, which by default ends the process.
    // Ignoring it makes the write fail with an error instead, and the old handler is put back
    // later.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!fullDisk) {
        unwritable = std::make_unique<Unwritable>(m_services->draftFolderPath);
        REQUIRE_UNWRITABLE(*unwritable);
    }
    // Room for the lock's few lines, none for a draft.
    const rlimit small{512, original.rlim_max};
    // The limit is lowered only around the elapse that writes, so the test's own files are not
    // held to it.
    const auto elapse = [&] {
        if (fullDisk)
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        m_services->elapse(kDraftDelayMs);
        ::setrlimit(RLIMIT_FSIZE, &original);
    };
    // Two draft attempts fail, but the message comes only once.
    typeTitle(QStringLiteral("Т"));
    elapse();
    typeTitle(QStringLiteral("и"));
    elapse();
    std::signal(SIGXFSZ, previousHandler);

    // One message, naming the folder and the reason.
    QCOMPARE(m_services->messages.size(), 1);
    const FakeServices::Message& message = m_services->messages.constFirst();
    QCOMPARE(message.text, QStringLiteral("Не удалось записать черновик паспорта работы в папку «%1»: %2.\n"
                                          "Введенные данные сохранятся только при записи паспорта в файл.")
                               .arg(m_services->draftFolderPath, reason));
    QCOMPARE(message.icon, DesktopServices::Icon::Warning);
    // Typing went on: both letters are in the title.
    QCOMPARE(window().passportSnapshot().title, QStringLiteral("Ти"));

    // The folder takes files again. In the size row the limit is back already.
    unwritable.reset();
    typeTitle(QStringLiteral("р"));
    m_services->elapse(kDraftDelayMs);
    QCOMPARE(draftsIn(draftFolder()).size(), 1);
    // A write that succeeds adds no message.
    QCOMPARE(m_services->messages.size(), 1);
}

using FolderPlant = std::function<bool(const QString& path)>;

void DraftTest::refusedFolder_data()
{
    QTest::addColumn<FolderPlant>("plant");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a link in place of the folder") << FolderPlant([](const QString& path) {
        const QString elsewhere = path + QStringLiteral("-elsewhere");
        // A symbolic link stands where the folder should be, pointing at a real folder beside it.
        return QDir().mkpath(elsewhere) && QFile::link(elsewhere, path);
    }) << QStringLiteral("является символической ссылкой и не будет использована");
    QTest::newRow("another user's folder") << FolderPlant([](const QString& path) {
        // Only root can give the folder to another user. For anyone else the plant returns false
        // and the row is skipped.
        return ::geteuid() == 0 && QDir().mkpath(path) &&
               ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    }) << QStringLiteral("принадлежит другому пользователю и не будет использована");
}

// Refused like the temporary folder, said once; nothing is written there, and the editor goes on.
void DraftTest::refusedFolder()
{
    QFETCH(FolderPlant, plant);
    QFETCH(QString, refusal);
    // The parent is made first, so the plant sets only the folder itself.
    QDir().mkpath(QFileInfo(m_services->draftFolderPath).path());
    if (!plant(m_services->draftFolderPath))
        QSKIP("only root can give a folder to another user");

    // Nothing is offered from the refused folder.
    QVERIFY(!window().offerLeftDrafts(QString()));
    typeTitle(QStringLiteral("Т"));
    m_services->elapse(kDraftDelayMs);
    typeTitle(QStringLiteral("и"));
    m_services->elapse(kDraftDelayMs);
    // Two attempts, but the refusal is said only once.
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages.constFirst().text,
             QStringLiteral("Не удалось записать черновик паспорта работы: папка черновиков «%1» %2.\n"
                            "Введенные данные сохранятся только при записи паспорта в файл.")
                 .arg(m_services->draftFolderPath, refusal));
    // Nothing is written anywhere under the services' folder, the link's target included.
    QCOMPARE(draftsAnywhereIn(m_services->folder()), QStringList());
    // Both letters reached the title.
    QCOMPARE(window().passportSnapshot().title, QStringLiteral("Ти"));
}

// A shutdown or a closed terminal reaches the event loop instead of ending the program there and
// then; what the editor does then is checked on the real program (smoke_end_signal).
void DraftTest::askedToEnd_data()
{
    QTest::addColumn<int>("signal");
    // The shutdown signal.
    QTest::newRow("SIGTERM") << SIGTERM;
    // The closed-terminal signal.
    QTest::newRow("SIGHUP") << SIGHUP;
}

void DraftTest::askedToEnd()
{
    QFETCH(int, signal);
    bool ended = false;
    // The callback is to run from the event loop, not from inside the signal handler.
    const EndSignals endSignals([&ended] { ended = true; });
    QVERIFY(::raise(signal) == 0);
    // The callback has not run yet right after raise.
    QVERIFY(!ended);
    // Spins the event loop until the callback has run, or times out.
    QTRY_VERIFY(ended);
}

void DraftTest::claimTable_data()
{
    QTest::addColumn<Disk>("disk");
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("claimed");
    const struct
    {
        const char* name;
        Disk disk;
    } disks[] = {{"free disk", Disk::Free}, {"full disk", Disk::Full}, {"read-only disk", Disk::ReadOnly}};
    for (const auto& disk : disks) {
        // Only a free disk lets a claim be made. On a full or read-only disk the draft is offered
        // unclaimed.
        const bool free = disk.disk == Disk::Free;
        QTest::addRow("%s, no lock", disk.name) << disk.disk << QByteArray() << true << free;
        QTest::addRow("%s, owner gone", disk.name) << disk.disk << deadLock() << true << free;
        // A running owner keeps the draft from being offered on any disk.
        QTest::addRow("%s, owner runs", disk.name) << disk.disk << runningLock() << false << false;
    }
}

// A draft that can be read is offered whether or not it can be claimed; one whose editor still
// runs is left alone. The draft itself is never changed by being looked at.
void DraftTest::claimTable()
{
    QFETCH(Disk, disk);
    QFETCH(QByteArray, lock);
    QFETCH(bool, offered);
    QFETCH(bool, claimed);
    SmallDisk small;
    REQUIRE_SMALL_DISK(small);
    // The draft folder lies on the small disk, so filling it or making it read-only affects only
    // the drafts.
    const QString folder = prepareDraftFolder(small.path() + QStringLiteral("drafts"));
    const QString left =
        leaveDraft(folder, titled(QStringLiteral("Оставленный")), kChangedAt, QStringLiteral("draft-left.qdx.xml"));
    // Kept, to show afterwards that the claim changed nothing in the draft.
    const QByteArray bytes = readAll(left);
    if (!lock.isEmpty())
        writeFileBytes(left + QStringLiteral(".lock"), lock);
    // Spoilt after the draft and its lock are written, so only the claim meets the bad disk.
    QVERIFY(spoil(small, disk));

    DraftStore store(folder);
    std::vector<ClaimedDraft> found = store.claimLeftDrafts();
    QCOMPARE(found.size(), offered ? 1U : 0U);
    if (offered) {
        QCOMPARE(found.front().path(), left);
        QCOMPARE(found.front().isClaimed(), claimed);
    }
    // Clearing destroys the claims, which must leave the draft unchanged too.
    found.clear();
    QCOMPARE(readAll(left), bytes);
    // A running owner's lock is left exactly as it was.
    if (lock == runningLock())
        QCOMPARE(readAll(left + QStringLiteral(".lock")), lock);
}

// Offered though it cannot be claimed, with word that it stays; restored, it shows and is kept in
// its file: closing asks nothing until something is typed that no draft can take.
void DraftTest::unclaimedDraftRestored()
{
    SmallDisk small;
    REQUIRE_SMALL_DISK(small);
    // The editor's draft folder is put on the small disk.
    m_services->draftFolderPath = small.path() + QStringLiteral("drafts");
    const QString left = leaveDraft(m_services->draftFolder(), titled(QStringLiteral("Мост")), kChangedAt,
                                    QStringLiteral("draft-left.qdx.xml"));
    // Filled after the draft is left, so the claim finds no room.
    QVERIFY(small.fill());

    m_services->choiceAnswers.push_back(0);
    QVERIFY(window().offerLeftDrafts(QString()));
    QCOMPARE(m_services->choices.size(), 1);
    QCOMPARE(m_services->choices.constFirst().text,
             QStringLiteral("Найден черновик паспорта работы, не сохраненный в файл:\n\n«Мост»\n"
                            "последнее изменение: 13.12.2015 09:46\n\nВосстановить его?\n"
                            "Черновик останется в папке «%1drafts», пока его не удастся удалить.")
                 .arg(small.path()));
    // The restored passport shows in the window.
    QCOMPARE(window().passportSnapshot().title, QStringLiteral("Мост"));
    QVERIFY(window().holdsInput());
    window().show();
    // Closing asks nothing, since the draft on disk still holds everything shown.
    QVERIFY(window().close());
    // Still only the restore question has been asked.
    QCOMPARE(m_services->choices.size(), 1);
    QVERIFY(QFileInfo::exists(left));

    window().show();
    // New input that the full disk cannot take.
    typeTitle(QStringLiteral(" и дорога"));
    m_services->elapse(kDraftDelayMs);
    QCOMPARE(m_services->messages.size(), 1);
    const QString failure =
        QStringLiteral("Не удалось записать черновик паспорта работы в папку «%1drafts»: На диске нет места.")
            .arg(small.path());
    QCOMPARE(m_services->messages.constFirst().text,
             failure + QStringLiteral("\nВведенные данные сохранятся только при записи паспорта в файл."));
    // Answer 2 is Cancel in the close question, so the window stays open.
    m_services->choiceAnswers.push_back(2);
    QVERIFY(!window().close());
    QCOMPARE(m_services->choices.size(), 2);
    QCOMPARE(m_services->choices.constLast().text,
             failure + QStringLiteral("\nВведенные данные не сохранены ни в файле, ни в черновике и при закрытии окна "
                                      "будут потеряны.\n\nСохранить паспорт в файл?"));
    QCOMPARE(window().passportSnapshot().title, QStringLiteral("Мост и дорога"));
    // The draft on disk keeps the restored title, as nothing was written over it.
    QCOMPARE(readDraft(left).passport.title, QStringLiteral("Мост"));
}

void DraftTest::staleLocksWithoutDraft_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<bool>("draftBeside");
    QTest::addColumn<bool>("removed");
    // A lock with neither a running owner nor a draft is removed.
    QTest::newRow("owner gone, no draft") << deadLock() << false << true;
    // With a draft beside it, the dead owner's lock goes, and the draft is offered and kept.
    QTest::newRow("owner gone, a draft beside it, offered") << deadLock() << true << true;
    // A running editor's lock, made before its first draft, stays.
    QTest::newRow("owner runs, no draft yet") << runningLock() << false << false;
}

// Left by an editor killed after its passport was saved: removed at the next start.
void DraftTest::staleLocksWithoutDraft()
{
    QFETCH(QByteArray, lock);
    QFETCH(bool, draftBeside);
    QFETCH(bool, removed);
    const QString draft = draftFolder() + QStringLiteral("draft-k.qdx.xml");
    QDir().mkpath(draftFolder());
    writeFileBytes(draft + QStringLiteral(".lock"), lock);
    if (draftBeside) {
        leaveDraft(draftFolder(), titled(QStringLiteral("Рядом")), kChangedAt, QStringLiteral("draft-k.qdx.xml"));
        // Later, so the draft beside the lock stays.
        m_services->choiceAnswers.push_back(1);
    }
    // The result is not needed; only the files left are checked.
    window().offerLeftDrafts(QString());
    QCOMPARE(QFileInfo::exists(draft + QStringLiteral(".lock")), !removed);
    QCOMPARE(QFileInfo::exists(draft), draftBeside);
    QCOMPARE(m_services->choices.size(), draftBeside ? 1 : 0);
}

// The two seconds run out while the section dialog is open: the draft takes the passport as last
// confirmed, not the boxes ticked in the dialog meanwhile.
void DraftTest::sectionDialogOpen()
{
    typeTitle(QStringLiteral("Мост"));
    // The script runs while the modal dialog is open, when the editor shows it through the
    // services.
    m_services->modalScripts.push_back(dialogScript([this](QDialog& dialog) {
        auto* russian = dialogChild<QCheckBox>(dialog, "CheckBox25");
        // Clicked near the left edge, on the box itself.
        QTest::mouseClick(russian, Qt::LeftButton, {}, QPoint(6, russian->height() / 2));
        QVERIFY(russian->isChecked());
        // The delay runs out while the dialog is still open.
        m_services->elapse(kDraftDelayMs);
        // Rejected, so the ticked box never reaches the passport.
        dialog.reject();
    }));
    user().press("Button3");
    const QStringList drafts = draftsIn(draftFolder());
    QCOMPARE(drafts.size(), 1);
    const ReadPassport read = readDraft(draftFolder() + drafts.constFirst());
    QCOMPARE(read.passport.title, QStringLiteral("Мост"));
    QVERIFY(!read.passport.languages.russian);
    // Every section slot is zero, as nothing was confirmed.
    QCOMPARE(read.passport.subjectSlots, (std::array<std::int32_t, PassportRecord::kSlotCount>{}));
}

using Situation = std::function<void(DraftTest&, UserActions&, FakeServices&, TPasport&)>;

void DraftTest::closeAsksOnlyWhenInputWouldBeLost_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<bool>("folderUsable");
    QTest::addColumn<bool>("asked");
    // Nothing typed, so nothing is lost and nothing is asked.
    QTest::newRow("nothing typed") << Situation([](auto&, auto&, auto&, auto&) {}) << false << false;
    QTest::newRow("typed, the draft written")
        << Situation([](auto&, UserActions& user, auto&, auto&) { user.typeInto("title", QStringLiteral("Т")); })
        << true << false;
    // Input with the folder blocked: closing asks.
    QTest::newRow("typed, no draft possible")
        << Situation([](auto&, UserActions& user, auto&, auto&) { user.typeInto("title", QStringLiteral("Т")); })
        << false << true;
    // The saved file holds the input, so closing needs no question.
    QTest::newRow("typed and saved, no draft possible")
        << Situation([](auto&, UserActions& user, FakeServices& services, auto&) {
               fillComplete(user);
               services.saveFileAnswers.push_back(services.folder() + QStringLiteral("Работа.qdx.xml"));
               user.press("SaveButton");
           })
        << false << false;
    // An opened and unchanged passport is held by its file.
    QTest::newRow("a passport opened, no draft possible")
        << Situation([](auto&, auto&, FakeServices& services, TPasport& window) {
               window.openPassport(leaveDraft(services.folder(), titled(QStringLiteral("Из файла")), kChangedAt,
                                              QStringLiteral("work.qdx.xml")));
           })
        << false << false;
}

void DraftTest::closeAsksOnlyWhenInputWouldBeLost()
{
    QFETCH(Situation, situation);
    QFETCH(bool, folderUsable);
    QFETCH(bool, asked);
    // A blocked folder for the rows where no draft can be written.
    if (!folderUsable)
        m_services->draftFolderPath = blockedDraftFolder(*m_services);
    window().show();
    UserActions actions = user();
    situation(*this, actions, *m_services, window());
    // An answer is queued only where a question is expected. Answer 1 closes without saving.
    if (asked)
        m_services->choiceAnswers.push_back(1);
    QVERIFY(window().close());
    QCOMPARE(m_services->choices.size(), asked ? 1 : 0);
    // A draft exists only where the folder works and there is input to keep.
    QCOMPARE(draftsIn(draftFolder()).size(), folderUsable && window().holdsInput() ? 1 : 0);
}

void DraftTest::closeQuestionAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("captionsShown");
    // A file chosen: the passport is written and reported, then the window closes.
    QTest::newRow("Сохранить") << 0 << true << QStringLiteral("Работа.qdx.xml") << true
                               << QStringList{"Паспорт сохранен"};
    // An empty file answer cancels the dialog, and the window stays.
    QTest::newRow("Сохранить, the dialog cancelled") << 0 << true << QString() << false << QStringList();
    // An incomplete passport is refused with a message before any file dialog.
    QTest::newRow("Сохранить, incomplete") << 0 << false << QString() << false << QStringList{"Неполная информация"};
    QTest::newRow("Закрыть без сохранения") << 1 << true << QString() << true << QStringList();
    // Cancel keeps the window open.
    QTest::newRow("Отмена") << 2 << true << QString() << false << QStringList();
}

// With no draft to be had, closing asks; "Сохранить" is the save command, and the window closes
// only once the passport is in its file.
void DraftTest::closeQuestionAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, complete);
    QFETCH(QString, savedAs);
    QFETCH(bool, closed);
    QFETCH(QStringList, captionsShown);
    m_services->draftFolderPath = blockedDraftFolder(*m_services);
    window().show();
    UserActions actions = user();
    if (complete)
        fillComplete(actions);
    else
        typeTitle(QStringLiteral("Работа"));
    // The draft attempt fails once and reports the folder.
    m_services->elapse(kDraftDelayMs);
    QCOMPARE(m_services->messages.size(), 1);
    // The failure line alone, which the close question repeats before its own text.
    const QString folderFailure = m_services->messages.constFirst().text.section(u'\n', 0, 0);
    QVERIFY2(folderFailure.startsWith(QStringLiteral("Не удалось записать черновик паспорта работы: ")),
             qPrintable(folderFailure));
    m_services->messages.clear();

    m_services->choiceAnswers.push_back(answer);
    // A file answer is queued only when the save gets as far as its dialog.
    if (answer == 0 && complete)
        m_services->saveFileAnswers.push_back(savedAs.isEmpty() ? QString() : m_services->folder() + savedAs);
    QCOMPARE(window().close(), closed);
    QCOMPARE(m_services->choices.size(), 1);
    const FakeServices::Choice& choice = m_services->choices.constFirst();
    QCOMPARE(choice.text, folderFailure + QStringLiteral("\nВведенные данные не сохранены ни в файле, ни в черновике "
                                                         "и при закрытии окна будут потеряны.\n\n"
                                                         "Сохранить паспорт в файл?"));
    QCOMPARE(choice.caption, QStringLiteral("Электронный паспорт работы"));
    QCOMPARE(choice.buttons, (QStringList{"Сохранить", "Закрыть без сохранения", "Отмена"}));
    // Cancel is the default, so Enter loses nothing.
    QCOMPARE(choice.defaultButton, 2);
    QStringList captions;
    for (const FakeServices::Message& message : m_services->messages)
        captions << message.caption;
    QCOMPARE(captions, captionsShown);
    // The file exists only if a name was given.
    QCOMPARE(QFileInfo::exists(m_services->folder() + QStringLiteral("Работа.qdx.xml")), !savedAs.isEmpty());
    QCOMPARE(window().isVisible(), !closed);
    // The title typed stays, whatever the answer.
    QCOMPARE(window().passportSnapshot().title, QStringLiteral("Работа"));
}

// What the log says when the program is asked to end and no question can be shown.
void DraftTest::endNotes()
{
    // No note while there is nothing typed.
    QCOMPARE(window().draft().endNote(), QString());
    typeTitle(QStringLiteral("Мост"));
    // Writes the draft at once without waiting for the delay. Report::Never shows no message,
    // which the final check bears out.
    window().draft().keepNow(DraftKeeper::Report::Never);
    const QStringList drafts = draftsIn(draftFolder());
    QCOMPARE(drafts.size(), 1);
    QCOMPARE(window().draft().endNote(),
             QStringLiteral("введенные данные сохранены в черновике «%1».").arg(draftFolder() + drafts.constFirst()));

    m_services->draftFolderPath = blockedDraftFolder(*m_services);
    // A second editor on the blocked folder, so its keep fails.
    EditorWindows unkept(*m_services);
    typeText(namedChild<QLineEdit>(*unkept.Pasport, "title"), QStringLiteral("Мост"));
    unkept.Pasport->draft().keepNow(DraftKeeper::Report::Never);
    const QString note = unkept.Pasport->draft().endNote();
    QVERIFY2(note.startsWith(QStringLiteral("Не удалось записать черновик паспорта работы: ")), qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral(". Введенные данные, не сохраненные в файл, потеряны.")), qPrintable(note));
    // Report::Never: the failure shows only in the note.
    QVERIFY(m_services->messages.isEmpty());
}

QTEST_MAIN(DraftTest)
#include "tst_draft.moc"
