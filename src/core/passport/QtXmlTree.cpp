/*
 * Turns a UTF-8 XML byte array into an XmlElement tree with QXmlStreamReader, and throws Failure
 * on bad encoding, a NUL byte, too many attributes in one tag, a type declaration, an entity
 * reference or malformed XML. The bytes are checked first, then read as a stream, and elements are
 * read recursively with depth, child count and kept text capped. The second half compares this
 * reader with parseXmlTree: each result becomes a text, either an indented rendering or "refused:
 * " plus the message. Known kinds of disagreement are excused, one of them only after libxml2's
 * own parse confirms it.
 */
#include "core/passport/QtXmlTree.h"

#include "core/passport/PassportFormat.h"
#include "core/passport/XmlTree.h"
#include "core/shell/Failure.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <libxml/parser.h>

namespace {

Failure notUtf8()
{
    return Failure(QStringLiteral("Текст файла не в кодировке UTF-8"));
}

// Carries the reader's line and column where it stopped; differsInPlaceOnly strips exactly this
// bracketed part when it compares two refusals.
Failure notXml(const QXmlStreamReader& reader)
{
    return Failure(QStringLiteral("Текст файла не является правильным документом XML (строка %1, позиция %2)")
                       .arg(reader.lineNumber())
                       .arg(reader.columnNumber()));
}

// Stopped before any declaration of the subset is used: nothing is expanded or fetched.
Failure typeDeclaration()
{
    // xmlTreeDifference matches this text verbatim, so rewording it changes which differences are
    // reported.
    return Failure(QStringLiteral("Файл содержит объявление типа документа или ссылку на сущность"));
}

// Only the four separators XML allows between tokens; every other byte, non-ASCII included, counts
// as part of a name.
bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Counts the attributes of every start tag in one pass over the bytes, before the parser, whose
// duplicate check takes time in the square of their number. Markup it cannot follow is left to the
// parser, which refuses it or (a document type declaration) stops there.
void checkAttributeCounts(const QByteArray& bytes)
{
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    // True only if the whole literal fits before the end, so a '<' in the last byte never reads
    // past the buffer.
    const auto startsWith = [&](qsizetype at, const char* text) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(text));
        return at + length <= size && std::memcmp(data + at, text, static_cast<std::size_t>(length)) == 0;
    };
    // Returns the index just past the terminator, or size when it is missing, which ends the outer
    // loop; an unclosed "<!-- x" stops the scan.
    const auto skipPast = [&](qsizetype from, const char* end) {
        const qsizetype at = bytes.indexOf(end, from);
        return at < 0 ? size : at + static_cast<qsizetype>(std::strlen(end));
    };
    qsizetype i = 0;
    while (i < size) {
        // Bytes between markup are never inspected; with no '<' left, the scan is done.
        const void* const open = std::memchr(data + i, '<', static_cast<std::size_t>(size - i));
        if (!open)
            return;
        qsizetype k = static_cast<const char*>(open) - data + 1;
        if (startsWith(k, "!--")) {
            i = skipPast(k + 3, "-->");
            continue;
        }
        if (startsWith(k, "![CDATA[")) {
            i = skipPast(k + 8, "]]>");
            continue;
        }
        if (startsWith(k, "?")) {
            i = skipPast(k + 1, "?>");
            continue;
        }
        // Any other "<!" stops the check, since the parser refuses such markup or stops at a type
        // declaration.
        if (startsWith(k, "!"))
            return;
        // End tags carry no attributes, so the search resumes after the slash.
        if (startsWith(k, "/")) {
            i = k + 1;
            continue;
        }
        const qsizetype nameStart = k;
        while (k < size && !isXmlSpace(data[k]) && data[k] != '>' && data[k] != '/')
            ++k;
        const qsizetype nameEnd = k;
        int count = 0;
        // Each pass consumes one name="value" pair; <a x="1" y='2'> counts 2, then breaks at '>'.
        for (;;) {
            while (k < size && isXmlSpace(data[k]))
                ++k;
            // Any truncated or malformed attribute returns silently, leaving the parser to refuse
            // it at its own position.
            if (k >= size)
                return;
            if (data[k] == '>' || data[k] == '/')
                break;
            while (k < size && !isXmlSpace(data[k]) && data[k] != '=' && data[k] != '>' && data[k] != '/')
                ++k;
            while (k < size && isXmlSpace(data[k]))
                ++k;
            if (k >= size || data[k] != '=')
                return;
            ++k;
            while (k < size && isXmlSpace(data[k]))
                ++k;
            if (k >= size || (data[k] != '"' && data[k] != '\''))
                return;
            // The closing quote must match the opening one, so a value may hold the other quote
            // character.
            const qsizetype close = bytes.indexOf(data[k], k + 1);
            if (close < 0)
                return;
            k = close + 1;
            // Throws as soon as the count passes the limit, without scanning the rest of the tag.
            if (++count > kMaxAttributes) {
                // Decoding is sound only because the bytes were checked as UTF-8 before this call;
                // the name is cut to 100 characters for the message.
                const QString name = QString::fromUtf8(data + nameStart, nameEnd - nameStart).left(100);
                throw Failure(QStringLiteral("У элемента «%1» больше %2 атрибутов").arg(name).arg(kMaxAttributes));
            }
        }
        // k sits on '>' or '/'; for "/>" the next search simply starts at '>'.
        i = k + 1;
    }
}

// A namespaced name becomes "{uri}local", e.g. {urn:x}item, so different prefixes bound to one URI
// render the same; an unbound name keeps its prefix as written.
QString qualified(QStringView namespaceUri, QStringView name, QStringView qualifiedName)
{
    return namespaceUri.isEmpty() ? qualifiedName.toString() : QStringLiteral("{%1}%2").arg(namespaceUri, name);
}

// Keeps at most kMaxKeptText characters per element across all text chunks. droppedNonBlank, once
// true, stays true; with room 3, "abc  " drops only blanks and leaves it false.
void appendText(XmlElement& node, QStringView text)
{
    const qsizetype room = kMaxKeptText - node.text.size();
    node.text += text.left(room);
    if (!node.droppedNonBlank && text.size() > room)
        node.droppedNonBlank = !std::all_of(text.begin() + room, text.end(), isXmlBlank);
}

// Reads the element whose start tag the reader has just passed.
XmlElement readElement(QXmlStreamReader& reader, int depth)
{
    XmlElement node;
    node.name = qualified(reader.namespaceUri(), reader.name(), reader.qualifiedName());
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        node.attributes.append({qualified(attribute.namespaceUri(), attribute.name(), attribute.qualifiedName()),
                                attribute.value().toString()});
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // A child past kMaxChildren, or any child at kMaxDepth, is skipped whole by
            // skipCurrentElement instead of read.
            if (depth < kMaxDepth && node.children.size() < kMaxChildren)
                node.children.append(readElement(reader, depth + 1));
            else
                reader.skipCurrentElement();
            // At the depth limit, the first skipped child is kept as an empty placeholder under
            // the local name of the end tag the reader now sits on. Later ones are not added,
            // since children is no longer empty.
            if (depth >= kMaxDepth && node.children.isEmpty()) {
                XmlElement beyond;
                beyond.name = reader.name().toString();
                node.children.append(beyond);
            }
            break;
        case QXmlStreamReader::Characters:
            // Several chunks, CDATA included, can arrive for one element and are joined.
            appendText(node, reader.text());
            break;
        case QXmlStreamReader::EndElement:
            return node;
        case QXmlStreamReader::EntityReference:
            throw typeDeclaration();
        default:
            break;
        }
    }
    throw notXml(reader);
}

} // namespace

XmlElement parseXmlTreeWithQt(const QByteArray& bytes)
{
    // A NUL is no XML character; without it the parser cannot take the bytes for UTF-16.
    if (!QByteArrayView(bytes).isValidUtf8() || bytes.contains('\0'))
        throw notUtf8();
    // Runs before the parser so that a tag with a huge number of attributes is refused in linear
    // time.
    checkAttributeCounts(bytes);

    // Read through a device, the parser decodes a block at a time instead of the whole file.
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    std::optional<XmlElement> root;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument: {
            // A declared encoding must be UTF-8 in any letter case. encoding="ISO-8859-1" is
            // refused even when the bytes are valid UTF-8.
            const QStringView encoding = reader.documentEncoding();
            if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                throw notUtf8();
            break;
        }
        case QXmlStreamReader::DTD:
            throw typeDeclaration();
        case QXmlStreamReader::StartElement:
            // The loop keeps reading after the root, so trailing content still sets an error that
            // is checked below.
            root = readElement(reader, 1);
            break;
        default:
            break;
        }
    }
    // No root means the input held no element at all.
    if (reader.hasError() || !root)
        throw notXml(reader);
    return *root;
}

namespace {

// One line per element, indented two spaces per level, with "+" after the text when non-blank text
// was dropped; <a x="1">hi</a> gives "a x=[1] text=[hi]".
QString written(const XmlElement& node, int indent = 0)
{
    QString text = QString(indent, u' ') + node.name;
    for (const auto& [name, value] : node.attributes)
        text += QStringLiteral(" %1=[%2]").arg(name, value);
    text += QStringLiteral(" text=[%1]%2\n").arg(node.text, node.droppedNonBlank ? QStringLiteral("+") : QString());
    for (const XmlElement& child : node.children)
        text += written(child, indent + 2);
    return text;
}

// Equal strings mean the same tree, or the same refusal message.
QString outcome(XmlElement (*parse)(const QByteArray&), const QByteArray& bytes)
{
    try {
        return written(parse(bytes));
    } catch (const Failure& failure) {
        return QStringLiteral("refused: ") + failure.message();
    }
}

// Silences libxml2's error output; the verdict comes from the context flags instead.
void ignoreError(void*, xmlErrorPtr) {}

// A third opinion where the old reader took what the new one refuses: libxml2's own document
// parse, names as XML 1.0 before its fifth edition. QXmlStreamReader let pass a prefix declared
// twice in one tag, an attribute name with characters no name may hold (a leading U+FEFF, "@"
// after "xmlns"), a forbidden character right after a processing instruction's target.
bool isWellFormedToLibxml2(const QByteArray& bytes)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    context->sax->serror = ignoreError;
    // NONET forbids network access, HUGE lifts the parser's size limits, and OLD10 selects the
    // older name rules.
    xmlDocPtr document = xmlCtxtReadMemory(context, bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                           XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_OLD10);
    // Both plain and namespace well-formedness are required, not just that a document came back.
    const bool wellFormed = document && context->wellFormed && context->nsWellFormed;
    xmlFreeDoc(document);
    xmlFreeParserCtxt(context);
    return wellFormed;
}

} // namespace

// Gives nullopt when both results agree or the disagreement is excused; otherwise gives a two-line
// report with each side cut to 2000 characters.
std::optional<QString> xmlTreeDifference(const QByteArray& bytes)
{
    const QString old = outcome(parseXmlTreeWithQt, bytes);
    const QString ours = outcome(parseXmlTree, bytes);
    if (old == ours)
        return std::nullopt;
    // A document type declaration is refused whole, faults in it or not.
    if (old.startsWith(QStringLiteral("refused: Текст файла не является")) &&
        ours == QStringLiteral("refused: Файл содержит объявление типа документа или ссылку на сущность") &&
        bytes.contains("<!DOCTYPE"))
        return std::nullopt;
    // Excused when the Qt reader accepted, parseXmlTree refused the input as not XML, and
    // libxml2's own parse agrees it is not well formed.
    if (!old.startsWith(QLatin1String("refused: ")) &&
        ours.startsWith(QStringLiteral("refused: Текст файла не является")) && !isWellFormedToLibxml2(bytes))
        return std::nullopt;
    return QStringLiteral("QXmlStreamReader: %1\nlibxml2: %2").arg(old.left(2000), ours.left(2000));
}

// True only when both sides are not-XML refusals that differ just in line and column. A rendered
// tree ends in a newline, so an accepted side gives more than two lines and fails the size test.
bool differsInPlaceOnly(const QString& difference)
{
    static const QRegularExpression place(QStringLiteral(R"(\(строка \d+, позиция \d+\))"));
    const QStringList lines = difference.split(u'\n');
    const QString notXml = QStringLiteral("refused: Текст файла не является правильным документом XML");
    return lines.size() == 2 && lines.at(0).contains(notXml) && lines.at(1).contains(notXml) &&
           QString(lines.at(0)).remove(QStringLiteral("QXmlStreamReader: ")).remove(place) ==
               QString(lines.at(1)).remove(QStringLiteral("libxml2: ")).remove(place);
}
