/*
 * Lists the passports found under the given folders, either as a CSV list (to a file or to the
 * given output) or as a spreadsheet with three sheets when the output path ends in .xlsx.
 * listPassports reads every file through readPassportFiles. For each sound one it keeps a resend
 * key in memory and spools a Listed record to a temporary file; each broken one is reported at
 * once. Once all are read, findResends runs over the keys, the spool is rewound, and each resend
 * is paired with the next spooled record in turn. Column tables tie each header to the function
 * that makes its cell, so headers and rows cannot drift apart.
 */
#include "committee/PassportList.h"

#include "committee/Resends.h"
#include "committee/Spreadsheet.h"
#include "core/sections/SectionCatalogue.h"
#include "core/shell/SystemReason.h"
#include "core/shell/Windows1251.h"
#include "core/shell/Wording.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace {

// Joins several values inside one CSV cell; csvRecord quotes every field, so the semicolon stays
// inside it.
const QString kJoin = QStringLiteral("; ");

// Id, surname, name and patronymic, each converted from Windows-1251 and joined with spaces; an
// empty part still keeps its space, so a missing name gives two spaces in a row.
QString person(const ParticipantEntry& entry)
{
    return QStringList{fromCp1251(entry.id), fromCp1251(entry.surname), fromCp1251(entry.name),
                       fromCp1251(entry.patronymic)}
        .join(u' ');
}

QString section(int id)
{
    // For example, id 5 with catalogue title T gives "5 T".
    return QStringLiteral("%1 %2").arg(id).arg(Sections::catalogueTitle(id));
}

QString sections(const PassportSnapshot& passport)
{
    QStringList texts;
    // A zero id is an empty slot and is skipped; the others keep their order.
    for (std::int32_t id : passport.subjectSlots) {
        if (id != 0)
            texts << section(id);
    }
    return texts.join(kJoin);
}

QString languages(const Sections::LanguageChoices& choices)
{
    QStringList texts;
    // The fixed order is Russian, English, German, then the free text of "other", each as "id
    // title" except the last.
    if (choices.russian)
        texts << section(Sections::kFirstLanguage);
    if (choices.english)
        texts << section(Sections::kFirstLanguage + 1);
    if (choices.german)
        texts << section(Sections::kLastLanguage);
    if (choices.other)
        texts << QStringLiteral("другое: %1").arg(choices.otherText);
    return texts.join(kJoin);
}

// What the list shows of one sound passport, held on disk between reading every file and writing
// the list, which needs all of them to name the resends.
struct Listed
{
    // Raw path bytes, turned into text only through displayPath when a cell is made.
    QByteArray path;
    // Seconds since the epoch: the CSV shows them in UTC, the spreadsheet with the machine's
    // current offset.
    qint64 storedSeconds = 0;
    QString title;
    QString description;
    QString techRequest;
    QString manual;
    QString sections;
    QString languages;
    QStringList authors;
    QStringList teachers;
    QString leader;
    QString postIndex;
    QString postAddress;
    QString phone;
    QString email;
    // The three picture texts stay empty when the passport has no picture.
    QString pictureWidth;
    QString pictureHeight;
    QString pictureCaption;
    QString notes;
    // For the counts: the sections chosen, and the languages ticked (Russian, English, German, other).
    QList<int> sectionIds;
    // Four flags in the order Russian, English, German, other, matching Counts::m_byLanguage slot
    // for slot.
    QList<bool> languageTicks;
};

// The field order here must match operator>> exactly; a field added to only one of them makes
// Spool::next read misaligned data or fail.
QDataStream& operator<<(QDataStream& stream, const Listed& l)
{
    return stream << l.path << l.storedSeconds << l.title << l.description << l.techRequest << l.manual << l.sections
                  << l.languages << l.authors << l.teachers << l.leader << l.postIndex << l.postAddress << l.phone
                  << l.email << l.pictureWidth << l.pictureHeight << l.pictureCaption << l.notes << l.sectionIds
                  << l.languageTicks;
}

QDataStream& operator>>(QDataStream& stream, Listed& l)
{
    return stream >> l.path >> l.storedSeconds >> l.title >> l.description >> l.techRequest >> l.manual >> l.sections >>
           l.languages >> l.authors >> l.teachers >> l.leader >> l.postIndex >> l.postAddress >> l.phone >> l.email >>
           l.pictureWidth >> l.pictureHeight >> l.pictureCaption >> l.notes >> l.sectionIds >> l.languageTicks;
}

Listed listed(const QByteArray& path, const ReadPassport& read)
{
    const PassportSnapshot& p = read.passport;
    // A leader index outside the teachers, such as -1, or 3 with three teachers, leaves the leader
    // cell empty instead of reading out of range.
    const bool hasLeader = p.leaderIndex >= 0 && p.leaderIndex < p.teachers.size();
    Listed l;
    l.path = path;
    l.storedSeconds = read.storedSeconds;
    l.title = p.title;
    l.description = p.description;
    l.techRequest = p.techRequest;
    l.manual = p.manual;
    l.sections = sections(p);
    l.languages = languages(p.languages);
    for (const ParticipantEntry& author : p.authors)
        l.authors << person(author);
    for (const ParticipantEntry& teacher : p.teachers)
        l.teachers << person(teacher);
    l.leader = hasLeader ? person(p.teachers.at(p.leaderIndex)) : QString();
    l.postIndex = p.postIndex;
    l.postAddress = p.postAddress;
    l.phone = p.phone;
    l.email = p.email;
    l.pictureWidth = p.hasPicture ? QString::number(p.pictureWidth) : QString();
    l.pictureHeight = p.hasPicture ? QString::number(p.pictureHeight) : QString();
    l.pictureCaption = p.hasPicture ? p.pictureCaption : QString();
    l.notes = p.notes;
    for (std::int32_t id : p.subjectSlots) {
        if (id != 0)
            l.sectionIds << id;
    }
    l.languageTicks = {p.languages.russian, p.languages.english, p.languages.german, p.languages.other};
    return l;
}

QString utcTime(qint64 seconds)
{
    // Qt's ISO form of a UTC time, e.g. 0 gives "1970-01-01T00:00:00Z".
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// The offset of the machine's local time now, as a header shows it: "UTC+03:00".
QString offsetName(int offsetSeconds)
{
    // The absolute value is taken before dividing, so that a negative offset gives no negative
    // minutes: -16200 gives 270 minutes, then "UTC-04:30"; 10800 gives "UTC+03:00".
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(offsetSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString localTime(qint64 seconds, int offsetSeconds)
{
    // A fixed offset, not the zone's rules, so every row uses the same offset its column header
    // names.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, offsetSeconds)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One column of an output: its header (with the sheet's width and wrapping, which CSV passes
// over) and how its cell comes from what a row is made of. A column is one row of its table, so a
// header cannot go without its cell.
template <typename Cell, typename... From>
struct Column
{
    SheetColumn header;
    // Takes every part a row is made of, even those this column ignores, so all columns of a table
    // share one signature.
    std::function<Cell(const From&...)> cell;
};

template <typename Cell, typename... From>
using Columns = QList<Column<Cell, From...>>;

template <typename Cell, typename... From>
QList<SheetColumn> headersOf(const Columns<Cell, From...>& columns)
{
    QList<SheetColumn> headers;
    for (const auto& column : columns)
        headers << column.header;
    return headers;
}

// std::type_identity_t keeps From deduced from the columns alone, so arguments such as a
// QByteArray path or a string convert to the row's types instead of clashing in deduction.
template <typename Cell, typename... From>
QList<Cell> cellsOf(const Columns<Cell, From...>& columns, const std::type_identity_t<From>&... from)
{
    QList<Cell> cells;
    for (const auto& column : columns)
        cells << column.cell(from...);
    return cells;
}

// A sound passport's row is made of what the list shows of it and the resend it is, if any.
using WorkColumns = Columns<QString, Listed, QString>;

// Shared by the CSV and the spreadsheet, so the resend column has one header in both.
const QString kResendHeader = QStringLiteral("Повтор");

QString resendCell(const Listed&, const QString& resend)
{
    return resend;
}

// The columns of the CSV list, in order; the comment is last but for the resend, added after it
// so that imports of the older list keep working.
const WorkColumns& listColumns()
{
    // Built once on first use and shared by the header and every row.
    static const WorkColumns columns = {
        {{QStringLiteral("Файл")}, [](const Listed& l, const QString&) { return displayPath(l.path); }},
        {{QStringLiteral("Сохранён (UTC)")}, [](const Listed& l, const QString&) { return utcTime(l.storedSeconds); }},
        {{QStringLiteral("Название")}, [](const Listed& l, const QString&) { return l.title; }},
        {{QStringLiteral("Разделы")}, [](const Listed& l, const QString&) { return l.sections; }},
        {{QStringLiteral("Языки")}, [](const Listed& l, const QString&) { return l.languages; }},
        {{QStringLiteral("Авторы")}, [](const Listed& l, const QString&) { return l.authors.join(kJoin); }},
        {{QStringLiteral("Руководители")}, [](const Listed& l, const QString&) { return l.teachers.join(kJoin); }},
        {{QStringLiteral("Получатель счёта")}, [](const Listed& l, const QString&) { return l.leader; }},
        {{QStringLiteral("Индекс")}, [](const Listed& l, const QString&) { return l.postIndex; }},
        {{QStringLiteral("Адрес")}, [](const Listed& l, const QString&) { return l.postAddress; }},
        {{QStringLiteral("Телефон")}, [](const Listed& l, const QString&) { return l.phone; }},
        {{QStringLiteral("Эл. почта")}, [](const Listed& l, const QString&) { return l.email; }},
        {{QStringLiteral("Ширина рисунка")}, [](const Listed& l, const QString&) { return l.pictureWidth; }},
        {{QStringLiteral("Высота рисунка")}, [](const Listed& l, const QString&) { return l.pictureHeight; }},
        {{QStringLiteral("Подпись к рисунку")}, [](const Listed& l, const QString&) { return l.pictureCaption; }},
        {{QStringLiteral("Комментарий")}, [](const Listed& l, const QString&) { return l.notes; }},
        {{kResendHeader}, resendCell},
    };
    return columns;
}

QStringList passportListHeader()
{
    // Only the header texts: CSV has no use for the width or wrapping a SheetColumn carries.
    QStringList header;
    for (const SheetColumn& column : headersOf(listColumns()))
        header << column.header;
    return header;
}

// The spreadsheet's list: the CSV's columns with the work's other texts, the time in local time,
// one person a line.
WorkColumns workColumns(int offsetSeconds)
{
    // Built on each call, since the time column's header depends on the offset; listPassports
    // passes the same offset for the headers and the rows, so they agree. The number after a
    // header is the column's width and true turns on wrapping.
    return {
        {{QStringLiteral("Файл"), 32}, [](const Listed& l, const QString&) { return displayPath(l.path); }},
        {{QStringLiteral("Сохранён (%1)").arg(offsetName(offsetSeconds)), 21},
         [offsetSeconds](const Listed& l, const QString&) { return localTime(l.storedSeconds, offsetSeconds); }},
        {{QStringLiteral("Название"), 40, true}, [](const Listed& l, const QString&) { return l.title; }},
        {{QStringLiteral("Описание"), 60, true}, [](const Listed& l, const QString&) { return l.description; }},
        {{QStringLiteral("Технические требования"), 40, true},
         [](const Listed& l, const QString&) { return l.techRequest; }},
        {{QStringLiteral("Руководство"), 60, true}, [](const Listed& l, const QString&) { return l.manual; }},
        {{QStringLiteral("Разделы"), 36, true}, [](const Listed& l, const QString&) { return l.sections; }},
        {{QStringLiteral("Языки"), 28, true}, [](const Listed& l, const QString&) { return l.languages; }},
        {{QStringLiteral("Авторы"), 45, true}, [](const Listed& l, const QString&) { return l.authors.join(u'\n'); }},
        {{QStringLiteral("Руководители"), 45, true},
         [](const Listed& l, const QString&) { return l.teachers.join(u'\n'); }},
        {{QStringLiteral("Получатель счёта"), 40, true}, [](const Listed& l, const QString&) { return l.leader; }},
        {{QStringLiteral("Индекс"), 9}, [](const Listed& l, const QString&) { return l.postIndex; }},
        {{QStringLiteral("Адрес"), 40, true}, [](const Listed& l, const QString&) { return l.postAddress; }},
        {{QStringLiteral("Телефон"), 18}, [](const Listed& l, const QString&) { return l.phone; }},
        {{QStringLiteral("Эл. почта"), 28}, [](const Listed& l, const QString&) { return l.email; }},
        {{QStringLiteral("Ширина рисунка"), 16}, [](const Listed& l, const QString&) { return l.pictureWidth; }},
        {{QStringLiteral("Высота рисунка"), 16}, [](const Listed& l, const QString&) { return l.pictureHeight; }},
        {{QStringLiteral("Подпись к рисунку"), 30, true},
         [](const Listed& l, const QString&) { return l.pictureCaption; }},
        {{QStringLiteral("Комментарий"), 60, true}, [](const Listed& l, const QString&) { return l.notes; }},
        {{kResendHeader, 40, true}, resendCell},
    };
}

// Works, authors and supervisors per section and language, each work counted once.
class Counts
{
public:
    void add(const Listed& l)
    {
        // Each call is one work with its author and supervisor counts. It adds to the total once,
        // to each chosen section, and to each ticked language; a work in two sections appears in
        // both section rows but once in the total.
        const Count count{1, l.authors.size(), l.teachers.size()};
        m_total += count;
        for (int id : l.sectionIds)
            m_bySection[id] += count;
        // Bounded by both sizes, so a ticks list of another length cannot run past the four slots.
        for (qsizetype i = 0; i < l.languageTicks.size() && i < m_byLanguage.size(); ++i) {
            if (l.languageTicks.at(i))
                m_byLanguage[i] += count;
        }
    }

    struct Count
    {
        qsizetype works = 0;
        qsizetype authors = 0;
        qsizetype teachers = 0;
        Count& operator+=(const Count& other)
        {
            works += other.works;
            authors += other.authors;
            teachers += other.teachers;
            return *this;
        }
    };
    // A row of the counts is made of what is counted and its count.
    using CountColumns = Columns<SheetCell, QString, Count>;

    static const CountColumns& columns()
    {
        // Counts are handed over as doubles, so the spreadsheet gets numbers rather than text.
        static const CountColumns columns = {
            {{QStringLiteral("Раздел или язык"), 50},
             [](const QString& what, const Count&) { return SheetCell(what); }},
            {{QStringLiteral("Работ"), 10, false, true},
             [](const QString&, const Count& count) { return SheetCell(double(count.works)); }},
            {{QStringLiteral("Авторов"), 10, false, true},
             [](const QString&, const Count& count) { return SheetCell(double(count.authors)); }},
            {{QStringLiteral("Руководителей"), 15, false, true},
             [](const QString&, const Count& count) { return SheetCell(double(count.teachers)); }},
        };
        return columns;
    }

    void write(Spreadsheet& book, int sheet) const
    {
        const auto row = [&](const QString& what, const Count& count) {
            book.append(sheet, cellsOf(columns(), what, count));
        };
        // Every catalogue section below the languages that has a title gets a row, zero counts
        // included: value() gives an empty Count for a section no work chose.
        for (int id = 1; id < Sections::kFirstLanguage; ++id) {
            if (!Sections::catalogueTitle(id).isEmpty())
                row(section(id), m_bySection.value(id));
        }
        // One row per language from kFirstLanguage to kLastLanguage, taken from the slots in tick
        // order; the "other" slot follows as the last row, then the total.
        for (int i = 0; i <= Sections::kLastLanguage - Sections::kFirstLanguage; ++i)
            row(section(Sections::kFirstLanguage + i), m_byLanguage.at(i));
        row(QStringLiteral("другой язык"), m_byLanguage.last());
        row(QStringLiteral("Всего"), m_total);
    }

private:
    QHash<int, Count> m_bySection;
    // Four slots: Russian, English, German, other.
    QList<Count> m_byLanguage = QList<Count>(4);
    Count m_total;
};

// A row of the files that failed is made of the file and its problem.
using ProblemColumns = Columns<QString, QByteArray, QString>;

const ProblemColumns& problemColumns()
{
    // The rows of the sheet of files that failed: the file and its problem text.
    static const ProblemColumns columns = {
        {{QStringLiteral("Файл"), 50}, [](const QByteArray& path, const QString&) { return displayPath(path); }},
        {{QStringLiteral("Ошибка"), 100, true},
         [](const QByteArray&, const QString& problem) { return displayText(problem); }},
    };
    return columns;
}

// One CSV record, every field quoted (RFC 4180 allows it): a spreadsheet that also splits at
// semicolons or tabs keeps "; " inside a field. Ended by CR LF.
QString csvRecord(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        // A copy, since replace changes the string it is called on. For example, the fields a"b
        // and c become "a""b","c" followed by CR LF.
        QString field = fields.at(i);
        line += u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return line + QStringLiteral("\r\n");
}

bool namesSpreadsheet(const QByteArray& path)
{
    // Case-insensitive, so .XLSX also chooses the spreadsheet; any other non-empty path is written
    // as CSV.
    return path.toLower().endsWith(".xlsx");
}

// A list file of our own: created or emptied, and closed with its last write checked.
class ListFile
{
public:
    ListFile(const QByteArray& path, const QString& shown)
        : m_fd(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)), m_shown(shown)
    {
        // A failed open throws here, so a constructed ListFile always holds an open descriptor
        // until close.
        if (m_fd < 0)
            throw OutputFailure(QStringLiteral("файл «%1» не создан: %2").arg(shown, lowerFirst(systemReason(errno))));
        m_output.emplace(m_fd, QStringLiteral("файл «%1»").arg(shown));
    }
    ~ListFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    Output& output() { return *m_output; }

    void close()
    {
        m_output->flush();
        // The flush first sends buffered text to the descriptor. Setting m_fd to -1 before the
        // result is checked keeps the destructor from closing it again, even when this throws. An
        // interrupted close is not reported.
        const int result = ::close(std::exchange(m_fd, -1));
        if (result != 0 && errno != EINTR)
            throw OutputFailure(
                QStringLiteral("файл «%1» не записан: %2").arg(m_shown, lowerFirst(systemReason(errno))));
    }

private:
    int m_fd;
    QString m_shown;
    std::optional<Output> m_output;
};

} // namespace

namespace {

// Every sound passport's Listed, kept in a file of its own while the folders are read.
class Spool
{
public:
    // The Xs are replaced to make a unique name in the temporary folder; the file goes with the
    // Spool.
    Spool() : m_file(QDir::tempPath() + QStringLiteral("/lumarinda-list-XXXXXX"))
    {
        if (!m_file.open())
            fail(QStringLiteral("не создан"));
        m_stream.setDevice(&m_file);
    }

    void add(const Listed& listed)
    {
        m_stream << listed;
        if (m_stream.status() != QDataStream::Ok)
            fail(QStringLiteral("не записан"));
    }

    // Back to the first, for reading in the order added.
    void rewind()
    {
        // The flush puts every record written so far in the file before reading starts from its
        // beginning.
        if (!m_file.flush() || !m_file.seek(0))
            fail(QStringLiteral("не записан"));
        // Clears the stream status left over from writing, so reading starts from Ok.
        m_stream.resetStatus();
    }

    Listed next()
    {
        Listed listed;
        m_stream >> listed;
        // Asking for more records than were added ends here with a thrown failure.
        if (m_stream.status() != QDataStream::Ok)
            fail(QStringLiteral("не прочитан"));
        return listed;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // errno is saved before the message is built, since building it could change errno.
        const int error = errno;
        throw OutputFailure(
            QStringLiteral("временный файл списка в «%1» %2: %3")
                .arg(displayPath(QFile::encodeName(QDir::tempPath())), what, lowerFirst(systemReason(error))));
    }

    QTemporaryFile m_file;
    QDataStream m_stream;
};

} // namespace

// Returns kAllSound when every file read was sound, otherwise kSomeBroken; failures to create or
// write the list are thrown.
int listPassports(const PathList& roots, const QByteArray& outputPath, Output& out, Output& err)
{
    // Before the output, so that a temporary folder that takes no file leaves no empty list behind.
    Spool spool;
    const bool spreadsheet = namesSpreadsheet(outputPath);
    const QString shown = displayPath(outputPath);
    std::optional<Spreadsheet> book;
    std::optional<ListFile> file;
    // Without an output path the CSV goes to out and no file is opened.
    if (spreadsheet)
        book.emplace(outputPath, shown);
    else if (!outputPath.isEmpty())
        file.emplace(outputPath, shown);

    // The machine's offset now, one for the whole column, so that its header tells it exactly.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    // Sheet numbers stay -1 and unused when the output is CSV.
    int works = -1;
    int counts = -1;
    int problems = -1;
    if (book) {
        works = book->addSheet(QStringLiteral("Работы"), headersOf(workColumns(offset)), {true, true});
        counts = book->addSheet(QStringLiteral("Сводка"), headersOf(Counts::columns()));
        problems = book->addSheet(QStringLiteral("С ошибками"), headersOf(problemColumns()), {true, false});
    }

    // A list that cannot be written is told before every passport has been read for nothing.
    Output& target = file ? file->output() : out;
    if (!book) {
        // Spreadsheets take a file without the mark for the local code page and garble Cyrillic.
        target << QChar(0xFEFF) + csvRecord(passportListHeader());
        target.flush();
    }

    bool allSound = true;
    QList<ResendKey> keys;
    PassportFileReport report;
    // Each broken file is told on err at once, and also lands in the spreadsheet's sheet of files
    // that failed.
    report.broken = [&](const QByteArray& path, const QString& problem) {
        allSound = false;
        err << reportLine(path, problem);
        err.flush();
        if (book)
            book->append(problems, cellsOf(problemColumns(), path, problem));
    };
    // Keys stay in memory while the records go to disk; both are added in the same order, which
    // the pairing after findResends depends on.
    report.sound = [&](const QByteArray& path, const QByteArray& bytes, const ReadPassport& read) {
        keys.append(resendKey(path, bytes, read));
        spool.add(listed(path, read));
    };
    readPassportFiles(roots, report, err);
    // Resends need every key at once, so they are found only after all folders have been read.
    const QList<Resend> resends = findResends(keys);
    spool.rewind();

    if (book) {
        Counts tally;
        const WorkColumns columns = workColumns(offset);
        // Each resend is paired with the next spooled record, so this assumes one resend per key,
        // in the keys' order.
        for (const Resend& resend : resends) {
            const Listed l = spool.next();
            book->append(works, cellsOf(columns, l, resendText(resend)));
            // Resent works are listed with their resend text but left out of the counts, so a work
            // sent twice is counted once.
            if (resend.kind == Resend::Kind::None)
                tally.add(l);
        }
        tally.write(*book, counts);
        book->save();
        return allSound ? kAllSound : kSomeBroken;
    }
    // CSV rows follow the same pairing; closing the file checks its last write, while out is only
    // flushed.
    for (const Resend& resend : resends)
        target << csvRecord(cellsOf(listColumns(), spool.next(), resendText(resend)));
    target.flush();
    if (file)
        file->close();
    return allSound ? kAllSound : kSomeBroken;
}
