#include "core/passport/XmlTree.h"

#include "core/passport/PassportFormat.h"
#include "core/shell/Failure.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <optional>
#include <vector>

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

Failure notUtf8()
{
    return Failure(QStringLiteral("Текст файла не в кодировке UTF-8"));
}

// Stopped before any declaration of the subset is used: nothing is expanded or fetched.
Failure typeDeclaration()
{
    return Failure(QStringLiteral("Файл содержит объявление типа документа или ссылку на сущность"));
}

// Counts the attributes of every start tag in one pass over the bytes, before the parser, whose
// duplicate check takes time in the square of their number. Markup it cannot follow is left to the
// parser, which refuses it or (a document type declaration) stops there.
void checkAttributeCounts(const QByteArray& bytes)
{
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    const auto startsWith = [&](qsizetype at, const char* text) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(text));
        return at + length <= size && std::memcmp(data + at, text, static_cast<std::size_t>(length)) == 0;
    };
    const auto skipPast = [&](qsizetype from, const char* end) {
        const qsizetype at = bytes.indexOf(end, from);
        return at < 0 ? size : at + static_cast<qsizetype>(std::strlen(end));
    };
    qsizetype i = 0;
    while (i < size) {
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
        if (startsWith(k, "!"))
            return;
        if (startsWith(k, "/")) {
            i = k + 1;
            continue;
        }
        const qsizetype nameStart = k;
        while (k < size && !isXmlSpace(data[k]) && data[k] != '>' && data[k] != '/')
            ++k;
        const qsizetype nameEnd = k;
        int count = 0;
        for (;;) {
            while (k < size && isXmlSpace(data[k]))
                ++k;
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
            const qsizetype close = bytes.indexOf(data[k], k + 1);
            if (close < 0)
                return;
            k = close + 1;
            if (++count > kMaxAttributes) {
                const QString name = QString::fromUtf8(data + nameStart, nameEnd - nameStart).left(100);
                throw Failure(QStringLiteral("У элемента «%1» больше %2 атрибутов").arg(name).arg(kMaxAttributes));
            }
        }
        i = k + 1;
    }
}

// UTF-16 units of the character whose UTF-8 sequence starts with `lead`, as a QString counts them.
int utf16Units(unsigned char lead)
{
    return lead >= 0xF0 ? 2 : 1;
}

qsizetype sequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool startsWith(const QByteArray& bytes, qsizetype at, const char* text)
{
    return QByteArrayView(bytes).sliced(std::min(at, bytes.size())).startsWith(text);
}

// Where the old reader, QXmlStreamReader, stood after reading the first `offset` bytes: lines
// broken by LF, CR LF or CR alone, the column in UTF-16 units, the byte order mark not counted.
// It decoded nothing of a file shorter than four bytes. Of a comment, processing instruction or
// CDATA section left open at the end it named the line where it began (`lineOffset`).
Failure notXml(const QByteArray& bytes, qsizetype offset, std::optional<qsizetype> lineOffset = std::nullopt)
{
    int line = 1;
    int shownLine = 1;
    qsizetype column = 0;
    if (bytes.size() >= 4) {
        for (qsizetype i = startsWith(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0; i < offset && i < bytes.size(); ++i) {
            if (i == lineOffset)
                shownLine = line;
            const auto c = static_cast<unsigned char>(bytes.at(i));
            if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n'))) {
                ++line;
                column = 0;
            } else if (c != '\r' && (c & 0xC0) != 0x80) {
                column += utf16Units(c);
            }
        }
    }
    if (!lineOffset || *lineOffset >= offset)
        shownLine = line;
    return Failure(QStringLiteral("Текст файла не является правильным документом XML (строка %1, позиция %2)")
                       .arg(shownLine)
                       .arg(column));
}

// Where the markup left open at the end began: the first opening with no end after it.
std::optional<qsizetype> openAtEnd(const QByteArray& bytes, const char* opening, const char* end)
{
    for (qsizetype at = bytes.indexOf(opening); at >= 0; at = bytes.indexOf(opening, at + 1)) {
        if (bytes.indexOf(end, at + static_cast<qsizetype>(std::strlen(opening))) < 0)
            return at;
    }
    return std::nullopt;
}

qsizetype pastNext(const QByteArray& bytes, qsizetype from, const char* end)
{
    const qsizetype at = bytes.indexOf(end, from);
    return at < 0 ? bytes.size() : at + static_cast<qsizetype>(std::strlen(end));
}

// The XML declaration's end, if the file begins with one.
std::optional<qsizetype> declarationEnd(const QByteArray& bytes)
{
    const qsizetype start = startsWith(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0;
    if (!startsWith(bytes, start, "<?xml") || bytes.size() <= start + 5 || !isXmlSpace(bytes.at(start + 5)))
        return std::nullopt;
    return pastNext(bytes, start, "?>");
}

// Whether the character at `at` may stand in an XML document, raw.
bool isXmlCharacterAt(const QByteArray& bytes, qsizetype at)
{
    const auto c = static_cast<unsigned char>(bytes.at(at));
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    // U+FFFE and U+FFFF; valid UTF-8 holds no surrogates.
    return !(startsWith(bytes, at, "\xEF\xBF\xBE") || startsWith(bytes, at, "\xEF\xBF\xBF"));
}

// libxml2 reports a fault where it found it; the old reader, QXmlStreamReader, had read on: past a
// character it did not expect, to the end of a start tag whose names or namespaces were wrong, of
// an XML declaration whose values were wrong, or of the markup found after the document element.
// The old reader's place is kept.
qsizetype oldReadersOffset(const QByteArray& bytes, int code, qsizetype offset)
{
    const qsizetype size = bytes.size();
    const qsizetype nextCharacter =
        offset < size ? std::min(size, offset + sequenceLength(static_cast<unsigned char>(bytes.at(offset)))) : size;
    switch (code) {
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_STANDALONE_VALUE:
    case XML_ERR_UNKNOWN_VERSION:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_RESERVED_XML_NAME:
        return pastNext(bytes, offset, "?>");
    case XML_ERR_DOCUMENT_END:
        if (startsWith(bytes, offset, "</"))
            return offset + 2;
        if (startsWith(bytes, offset, "<![CDATA["))
            return offset + 9;
        if (startsWith(bytes, offset, "<") && !startsWith(bytes, offset, "<!") && !startsWith(bytes, offset, "<?"))
            return pastNext(bytes, offset, ">");
        return nextCharacter;
    case XML_ERR_VERSION_MISSING: {
        // The old reader read on while the text matched the word.
        qsizetype matched = 0;
        while (matched < 7 && offset + matched < size && bytes.at(offset + matched) == "version"[matched])
            ++matched;
        return std::min(offset + matched + 1, size);
    }
    case XML_ERR_MISPLACED_CDATA_END:
        return pastNext(bytes, offset, "]]>");
    case XML_ERR_HYPHEN_IN_COMMENT:
        return std::min(offset + 3, size);
    case XML_ERR_ATTRIBUTE_REDEFINED:
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
    case XML_NS_ERR_ATTRIBUTE_REDEFINED:
        return pastNext(bytes, offset, ">");
    // Found after the reference, the end tag or the declaration that is wrong, as the old reader did.
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_ERR_TAG_NAME_MISMATCH:
    case XML_NS_ERR_XML_NAMESPACE:
        return offset;
    case XML_ERR_INVALID_CHAR:
        return offset < size && !isXmlCharacterAt(bytes, offset) ? nextCharacter : offset;
    default:
        return nextCharacter;
    }
}

// QString::fromUtf8 takes a leading U+FEFF for a byte order mark and drops it; in a name, a value or
// a piece of text it is a character like any other.
QString fromUtf8(const char* text, qsizetype size)
{
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        return QChar(0xFEFF) + fromUtf8(text + 3, size - 3);
    return QString::fromUtf8(text, size);
}

QString fromXml(const xmlChar* text)
{
    const auto* chars = reinterpret_cast<const char*>(text);
    return fromUtf8(chars, static_cast<qsizetype>(std::strlen(chars)));
}

QString qualified(const xmlChar* uri, const xmlChar* prefix, const xmlChar* localName)
{
    if (uri && *uri)
        return QStringLiteral("{%1}%2").arg(fromXml(uri), fromXml(localName));
    if (prefix)
        return QStringLiteral("%1:%2").arg(fromXml(prefix), fromXml(localName));
    return fromXml(localName);
}

// Keeps text up to kMaxKeptText UTF-16 units, as the controls count; of the rest only whether it
// is blank.
void appendText(XmlElement& node, const char* text, qsizetype size)
{
    const qsizetype room = kMaxKeptText - node.text.size();
    qsizetype units = 0;
    qsizetype kept = 0;
    while (kept < size && units < room) {
        const auto lead = static_cast<unsigned char>(text[kept]);
        if (units + utf16Units(lead) > room)
            break;
        units += utf16Units(lead);
        kept += sequenceLength(lead);
    }
    node.text += fromUtf8(text, kept);
    if (kept < size && units < room) {
        // A character of two units where one is left: its first half is kept, as QString::left keeps it.
        node.text += fromUtf8(text + kept, sequenceLength(static_cast<unsigned char>(text[kept]))).front();
    }
    if (!node.droppedNonBlank && kept < size)
        node.droppedNonBlank = !std::all_of(text + kept, text + size, isXmlSpace);
}

// Builds the tree from libxml2's SAX2 events and keeps the first problem, after which it builds
// nothing more and stops the parser.
class TreeBuilder
{
public:
    TreeBuilder(xmlParserCtxtPtr context, const QByteArray& bytes) : m_context(context), m_bytes(bytes) {}

    std::optional<Failure> failure;
    std::optional<XmlElement> root;

    void refuse(const Failure& problem)
    {
        if (!failure)
            failure = problem;
    }

    // Called where the parser may be stopped: inside its SAX callbacks.
    bool stopped()
    {
        if (failure)
            xmlStopParser(m_context);
        return failure.has_value();
    }

    void startElement(const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int attributeCount,
                      const xmlChar** attributes)
    {
        if (stopped())
            return;
        if (m_skipped > 0) {
            ++m_skipped;
            return;
        }
        XmlElement* node = nullptr;
        if (m_open.empty()) {
            node = &root.emplace();
        } else {
            XmlElement& parent = *m_open.back();
            const int depth = static_cast<int>(m_open.size());
            if (depth >= kMaxDepth || parent.children.size() >= kMaxChildren) {
                if (depth >= kMaxDepth && parent.children.isEmpty())
                    parent.children.append(XmlElement{fromXml(localName), {}, {}, {}});
                m_skipped = 1;
                return;
            }
            node = &parent.children.emplaceBack();
        }
        node->name = qualified(uri, prefix, localName);
        node->attributes.reserve(attributeCount);
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar* const* attribute = attributes + 5 * i;
            const auto* value = reinterpret_cast<const char*>(attribute[3]);
            const auto* valueEnd = reinterpret_cast<const char*>(attribute[4]);
            node->attributes.append(
                {qualified(attribute[2], attribute[1], attribute[0]), fromUtf8(value, valueEnd - value)});
        }
        m_open.push_back(node);
    }

    void endElement()
    {
        if (stopped())
            return;
        if (m_skipped > 0)
            --m_skipped;
        else if (!m_open.empty())
            m_open.pop_back();
    }

    void characters(const xmlChar* text, int size)
    {
        if (stopped() || m_skipped > 0 || m_open.empty())
            return;
        appendText(*m_open.back(), reinterpret_cast<const char*>(text), size);
    }

    // How far the parser has read, in the bytes given (its copy of them may have been shrunk).
    qsizetype offset() const
    {
        const xmlParserInputPtr input = m_context->input;
        if (!input || !input->base || !input->cur)
            return m_bytes.size();
        return std::clamp<qsizetype>(static_cast<qsizetype>(input->consumed) + (input->cur - input->base), 0,
                                     m_bytes.size());
    }

    bool inDocumentType() const { return m_context->inSubset != 0; }

    void refuseAt(int code)
    {
        std::optional<qsizetype> lineOffset;
        if (code == XML_ERR_COMMENT_NOT_FINISHED)
            lineOffset = openAtEnd(m_bytes, "<!--", "-->");
        else if (code == XML_ERR_PI_NOT_FINISHED)
            lineOffset = openAtEnd(m_bytes, "<?", "?>");
        else if (code == XML_ERR_CDATA_NOT_FINISHED)
            lineOffset = openAtEnd(m_bytes, "<![CDATA[", "]]>");
        refuse(notXml(m_bytes, oldReadersOffset(m_bytes, code, offset()), lineOffset));
    }

    // The declaration's version and encoding as the old reader took them: XML 1.0 alone, and an
    // encoding that Qt does not know is a fault of the XML, one it knows other than UTF-8 not UTF-8.
    void startDocument()
    {
        const std::optional<qsizetype> end = declarationEnd(m_bytes);
        if (!end)
            return;
        if (qstrcmp(reinterpret_cast<const char*>(m_context->version), "1.0") != 0)
            return refuse(notXml(m_bytes, *end));
        const QByteArrayView declaration = QByteArrayView(m_bytes).first(*end);
        const qsizetype name = declaration.indexOf("encoding");
        if (name < 0)
            return;
        qsizetype at = name + 8;
        while (at < declaration.size() && (isXmlSpace(declaration.at(at)) || declaration.at(at) == '='))
            ++at;
        if (at >= declaration.size())
            return;
        const char quote = declaration.at(at);
        const qsizetype close = declaration.indexOf(quote, at + 1);
        if (close < 0)
            return;
        const QByteArray encoding = declaration.sliced(at + 1, close - at - 1).toByteArray();
        if (!QStringDecoder(encoding.constData()).isValid())
            refuse(notXml(m_bytes, *end));
        else if (encoding.compare("UTF-8", Qt::CaseInsensitive) != 0)
            refuse(notUtf8());
    }
    bool isComplete() const { return root && m_open.empty(); }

private:
    xmlParserCtxtPtr m_context;
    const QByteArray& m_bytes;
    std::vector<XmlElement*> m_open;
    int m_skipped = 0;
};

TreeBuilder& builderOf(void* context)
{
    return *static_cast<TreeBuilder*>(context);
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int /*namespaceCount*/, const xmlChar** /*namespaces*/, int attributeCount, int /*defaulted*/,
                    const xmlChar** attributes)
{
    builderOf(context).startElement(localName, prefix, uri, attributeCount, attributes);
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    builderOf(context).endElement();
}

void onCharacters(void* context, const xmlChar* text, int size)
{
    builderOf(context).characters(text, size);
}

void onStartDocument(void* context)
{
    builderOf(context).startDocument();
}

// A document type declaration is refused where its name ends, before any of its subset is read:
// nothing in it is declared, fetched or expanded.
void onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    TreeBuilder& builder = builderOf(context);
    builder.refuse(typeDeclaration());
    builder.stopped();
}

void onReference(void* context, const xmlChar*)
{
    TreeBuilder& builder = builderOf(context);
    builder.refuse(typeDeclaration());
    builder.stopped();
}

// Errors come here, never to standard error. Namespace errors are errors to the old reader too.
void onError(void* context, xmlErrorPtr error)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    // A fault in the name of a document type is the type's refusal all the same.
    if (builderOf(context).inDocumentType())
        builderOf(context).refuse(typeDeclaration());
    builderOf(context).refuseAt(error->code);
}

xmlSAXHandler treeHandler()
{
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startDocument = onStartDocument;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    handler.cdataBlock = onCharacters;
    handler.internalSubset = onDocumentType;
    handler.reference = onReference;
    handler.serror = onError;
    return handler;
}

// Without NOENT, libxml2 hands an escaped "&" in an attribute on as "&#38;". No entity is ever
// declared to it (the handler keeps no declaration, and a document type is refused), so only the
// predefined ones are replaced. HUGE lifts libxml2's own limits on depth and on the length of a
// name, text or attribute: the file's size bounds them, as it did for QXmlStreamReader.
// The encoding declared is checked against the bytes, which are UTF-8, and never acted on. Names
// are those of XML 1.0 before its fifth edition, as the old reader, QXmlStreamReader, took them.
const int kParseOptions =
    XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC | XML_PARSE_OLD10;

// The bytes not yet handed to the parser.
struct Unread
{
    const char* data;
    qsizetype size;
};

int readBlock(void* context, char* buffer, int length)
{
    auto& unread = *static_cast<Unread*>(context);
    const auto count = static_cast<int>(std::min<qsizetype>(std::max(length, 0), unread.size));
    std::memcpy(buffer, unread.data, static_cast<std::size_t>(count));
    unread.data += count;
    unread.size -= count;
    return count;
}

} // namespace

XmlElement parseXmlTree(const QByteArray& bytes)
{
    // A NUL is no XML character, and UTF-8 is the only encoding the reader takes.
    if (!QByteArrayView(bytes).isValidUtf8() || bytes.contains('\0'))
        throw notUtf8();
    checkAttributeCounts(bytes);

    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    xmlSAXHandler handler = treeHandler();

    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        throw std::bad_alloc();
    struct ContextFree
    {
        xmlParserCtxtPtr context;
        xmlSAXHandlerPtr own;
        ~ContextFree()
        {
            context->sax = own;
            // libxml2 keeps the entities of a document type in a document of its own even when
            // the handler takes none (for expat's sake); the type is refused, the document freed.
            if (context->myDoc)
                xmlFreeDoc(context->myDoc);
            xmlFreeParserCtxt(context);
        }
    } owner{context, context->sax};
    // The options change the handler they find, so they are set on the context's own.
    xmlCtxtUseOptions(context, kParseOptions);
    TreeBuilder builder(context, bytes);
    context->sax = &handler;
    context->userData = &builder;
    // Handed over a block at a time, as from a file: the parser keeps a window of the bytes, never a
    // copy of them all (a static buffer would be one, but libxml2 2.9 shrinks it wrongly).
    Unread unread{bytes.constData(), bytes.size()};
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(readBlock, nullptr, &unread, XML_CHAR_ENCODING_NONE);
    if (!buffer)
        throw std::bad_alloc();
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        throw std::bad_alloc();
    }
    inputPush(context, input);
    xmlParseDocument(context);

    if (builder.failure)
        throw *builder.failure;
    if (!context->wellFormed || !builder.isComplete())
        throw notXml(bytes, builder.offset());
    return std::move(*builder.root);
}
