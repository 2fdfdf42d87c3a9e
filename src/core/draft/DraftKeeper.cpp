/*
 * Keeps an unsaved passport as a draft on disk. Each change restarts a timer whose expiry calls
 * keepNow. keepNow builds the current document through the snapshot callback and compares it with
 * two remembered documents: the settled one, which needs no draft, and the one last written. If it
 * equals the settled one, any draft is removed; if it equals the written one, nothing is done;
 * otherwise the store is opened on first use and the draft is replaced. Failures are kept as a
 * sentence for endNote and shown at most once per keeper.
 */
#include "core/draft/DraftKeeper.h"

#include "core/passport/PassportDocument.h"
#include "core/shell/AppInfo.h"
#include "core/shell/DesktopServices.h"
#include "core/shell/Failure.h"
#include "core/shell/Wording.h"

#include <QDir>
#include <QFile>

namespace {

const QString kOnlyInFile = QStringLiteral("Введенные данные сохранятся только при записи паспорта в файл.");

const QByteArray kSourceStart = "<?lumarinda-draft-of ";
const QByteArray kSourceEnd = "?>";

// The folder refuses in a sentence of its own; here it is the reason.
QString folderRefused(const Failure& failure)
{
    return QStringLiteral("Не удалось записать черновик паспорта работы: %1.").arg(lowerFirst(failure.message()));
}

} // namespace

QByteArray withDraftSource(const QByteArray& document, const QString& file)
{
    // With no source file nothing is appended, so draftSourceOf later finds no instruction and
    // returns empty.
    if (file.isEmpty())
        return document;
    // Percent-encoded: a path may hold "?>" and any byte.
    return document + kSourceStart + QFile::encodeName(file).toPercentEncoding("/") + kSourceEnd + "\r\n";
}

QString draftSourceOf(const QByteArray& draft)
{
    // The document escapes every "<" of its texts: the instruction is the last one, after the root.
    const qsizetype start = draft.lastIndexOf(kSourceStart);
    // An instruction found before the closing root tag would lie inside the document, so it is not
    // taken as the source.
    if (start < 0 || draft.indexOf("</lumarinda>") > start)
        return {};
    const qsizetype from = start + kSourceStart.size();
    const qsizetype end = draft.indexOf(kSourceEnd, from);
    if (end < 0)
        return {};
    const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(draft.mid(from, end - from)));
    // Only an absolute path is returned; anything else yields empty, as a draft with no
    // instruction does.
    return QDir::isAbsolutePath(path) ? path : QString();
}

DraftKeeper::DraftKeeper(DesktopServices& services, std::function<PassportSnapshot()> snapshot)
    : m_services(services), m_snapshot(std::move(snapshot))
{
    // The timer calls keepNow with its default Report::Once, so a failed delayed write can show
    // the warning.
    m_timer = m_services.timer(kDraftDelayMs, [this] { keepNow(); });
}

DraftKeeper::~DraftKeeper() = default;

PassportDocument DraftKeeper::document() const
{
    return BuildPassportDocument(m_snapshot(), PassportDocumentKind::Saved, 0);
}

void DraftKeeper::changed()
{
    // Kept so that the written draft carries the moment the input last changed, not the moment the
    // timer fired.
    m_lastChange = m_services.now();
    m_timer->start();
}

void DraftKeeper::settled()
{
    // Taken before keepNow, so the current document equals m_settled and any existing draft is
    // removed without a message.
    m_settled = document();
    keepNow(Report::Never);
}

void DraftKeeper::keepNow(Report report)
{
    m_timer->stop();
    const PassportDocument current = document();
    if (current == m_settled) {
        if (m_store)
            m_store->remove();
        m_written = PassportDocument();
        return;
    }
    // Already written: writing again would only move the stored moment.
    if (current == m_written)
        return;
    DraftStore* draft = nullptr;
    try {
        draft = &openStore();
    } catch (const Failure& failure) {
        cannotKeep(report, folderRefused(failure));
        return;
    }
    try {
        // Built once: the moment of the last change goes into the copy that is written.
        PassportDocument written = current;
        // m_lastChange stays zero until changed() has run once; until then the current time is
        // stamped.
        stampStored(written, m_lastChange ? m_lastChange : m_services.now());
        draft->write(withDraftSource(serializePassportDocument(written), m_source));
        // m_written holds the unstamped document, so later comparisons with document() can match
        // it.
        m_written = current;
        m_failure.clear();
    } catch (const Failure& failure) {
        cannotKeep(report, QStringLiteral("Не удалось записать черновик паспорта работы в папку «%1»: %2.")
                               .arg(QDir::toNativeSeparators(QDir::cleanPath(draft->folder())), failure.message()));
    }
}

bool DraftKeeper::keepAside()
{
    keepNow();
    const PassportDocument current = document();
    if (current == m_settled)
        return true;
    // Reaching here with current unequal to m_written means the write just attempted failed.
    if (!m_store || current != m_written)
        return false;
    m_store->leave();
    m_written = PassportDocument();
    return true;
}

DraftStore& DraftKeeper::openStore()
{
    if (!m_store)
        m_store = std::make_unique<DraftStore>(m_services.draftFolder());
    return *m_store;
}

std::vector<ClaimedDraft> DraftKeeper::claimLeftDrafts()
{
    try {
        return openStore().claimLeftDrafts();
    } catch (const Failure& failure) {
        cannotKeep(Report::Once, folderRefused(failure));
        return {};
    }
}

void DraftKeeper::cannotKeep(Report report, const QString& sentence)
{
    m_failure = sentence;
    sayOnce(report, m_failure + u'\n' + kOnlyInFile);
}

bool DraftKeeper::kept() const
{
    const PassportDocument current = document();
    return current == m_settled || current == m_written;
}

QString DraftKeeper::writtenPath() const
{
    // The store reports written only while its draft is in the folder, so a removed or left draft
    // gives empty.
    return m_store && m_store->written() ? m_store->path() : QString();
}

QString DraftKeeper::endNote() const
{
    const PassportDocument current = document();
    if (current == m_settled)
        return {};
    if (current == m_written)
        return QStringLiteral("введенные данные сохранены в черновике «%1».").arg(writtenPath());
    // Neither settled nor written means the last write failed, so m_failure holds its sentence.
    return m_failure + QStringLiteral(" Введенные данные, не сохраненные в файл, потеряны.");
}

void DraftKeeper::adopt(ClaimedDraft&& draft)
{
    // Without a store no claim went through openStore, so there is nothing to adopt into.
    if (!m_store)
        return;
    m_store->adopt(std::move(draft));
    m_written = document();
}

void DraftKeeper::sayOnce(Report report, const QString& text)
{
    // m_said makes the warning appear once per keeper, whichever failure comes first.
    if (m_said || report == Report::Never)
        return;
    m_said = true;
    m_services.messageBox(text, kApplicationTitle, DesktopServices::Icon::Warning, DesktopServices::Buttons::Ok);
}
