// The tree of a passport file onto a passport: the third step after the bytes (PassportBytes) and
// the tree (XmlTree).

#include "core/passport/PassportReader.h"

#include "core/participants/ParticipantId.h"
#include "core/passport/FieldLimits.h"
#include "core/passport/PassportFormat.h"
#include "core/passport/XmlTree.h"
#include "core/picture/JpegImport.h"
#include "core/picture/ShownSize.h"
#include "core/sections/SectionRules.h"
#include "core/shell/Failure.h"
#include "core/shell/Windows1251.h"
#include "core/shell/Wording.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

// Every refusal below quotes element, attribute and value names this way.
QString quoted(const QString& text)
{
    return QStringLiteral("«%1»").arg(text);
}

QString quoted(const char* text)
{
    return quoted(QString::fromLatin1(text));
}

// Every refusal about the shape of the tree, each sentence in one place.
Failure extraElement(const XmlElement& child, const XmlElement& parent)
{
    return Failure(QStringLiteral("Лишний элемент %1 в элементе %2").arg(quoted(child.name), quoted(parent.name)));
}

Failure repeatedElement(const XmlElement& child, const XmlElement& parent)
{
    return Failure(QStringLiteral("Элемент %1 повторяется в элементе %2").arg(quoted(child.name), quoted(parent.name)));
}

Failure missingElement(const XmlElement& parent, const char* name)
{
    return Failure(QStringLiteral("В элементе %1 нет элемента %2").arg(quoted(parent.name), quoted(name)));
}

Failure extraAttribute(const XmlElement& node, const QString& name)
{
    return Failure(QStringLiteral("У элемента %1 лишний атрибут %2").arg(quoted(node.name), quoted(name)));
}

Failure missingAttribute(const XmlElement& node, const char* name)
{
    return Failure(QStringLiteral("У элемента %1 нет атрибута %2").arg(quoted(node.name), quoted(name)));
}

Failure badValue(const XmlElement& node, const char* attribute, const QString& value)
{
    return Failure(QStringLiteral("Недопустимое значение %1 атрибута %2 элемента %3")
                       .arg(quoted(value), quoted(attribute), quoted(node.name)));
}

Failure containsText(const XmlElement& node)
{
    return Failure(QStringLiteral("Элемент %1 содержит текст").arg(quoted(node.name)));
}

// The attributes an element may carry; missing required ones and any other are refused.
void checkAttributes(const XmlElement& node, std::initializer_list<const char*> required,
                     std::initializer_list<const char*> optional = {})
{
    // Names are compared as Latin-1 text against the element's attribute names.
    const auto listed = [](std::initializer_list<const char*> names, const QString& name) {
        return std::any_of(names.begin(), names.end(),
                           [&name](const char* known) { return name == QLatin1String(known); });
    };
    // Unknown attributes are refused before missing ones, so a misspelt required attribute is
    // reported as extra.
    for (const auto& [name, value] : node.attributes) {
        if (!listed(required, name) && !listed(optional, name))
            throw extraAttribute(node, name);
    }
    for (const char* name : required) {
        if (!node.attribute(QLatin1String(name)))
            throw missingAttribute(node, name);
    }
}

// Only called for a name checkAttributes has already required, so the optional always holds a
// value.
QString requiredAttribute(const XmlElement& node, const char* name)
{
    return *node.attribute(QLatin1String(name));
}

// Decimal without sign or leading zeros, as the program writes numbers.
qint64 numberAttribute(const XmlElement& node, const char* name, qint64 maximum)
{
    const QString value = requiredAttribute(node, name);
    // At most 18 digits keeps toLongLong within qint64, and only a lone "0" may start with zero.
    // E.g. "007" and "+7" give -1 and are refused; "42" passes when maximum is at least 42.
    bool plain = !value.isEmpty() && value.size() <= 18 && (value == QLatin1String("0") || value.at(0) != u'0');
    for (QChar c : value)
        plain = plain && c >= u'0' && c <= u'9';
    const qint64 number = plain ? value.toLongLong() : -1;
    if (number < 0 || number > maximum)
        throw badValue(node, name, value);
    return number;
}

void checkNoText(const XmlElement& node)
{
    if (!node.isBlank())
        throw containsText(node);
}

void checkEmpty(const XmlElement& node)
{
    // Text is checked before children, so an element holding both is reported for its text.
    checkNoText(node);
    if (!node.children.isEmpty())
        throw extraElement(node.children.constFirst(), node);
}

// A text element: text only, no attributes.
QString textOf(const XmlElement& node)
{
    // No names are listed, so any attribute at all is refused.
    checkAttributes(node, {});
    if (!node.children.isEmpty())
        throw extraElement(node.children.constFirst(), node);
    return node.text;
}

// The children of an element that each occur once, found by name. Text between them, an unknown
// or repeated child and a missing required one are refused, in that order.
class Children
{
public:
    Children(const XmlElement& parent, std::initializer_list<const char*> required,
             std::initializer_list<const char*> optional = {})
    {
        checkNoText(parent);
        for (const char* name : required)
            m_found.append({name, nullptr});
        for (const char* name : optional)
            m_found.append({name, nullptr});
        // Each child is matched to its slot by name; a name outside both lists, or a second
        // occurrence, throws at once.
        for (const XmlElement& child : parent.children) {
            const XmlElement** slot = place(child.name);
            if (!slot)
                throw extraElement(child, parent);
            if (*slot)
                throw repeatedElement(child, parent);
            *slot = &child;
        }
        for (const char* name : required) {
            if (!find(name))
                throw missingElement(parent, name);
        }
    }

    // Meant for required names: for an optional name the slot may be null, which only find
    // reports.
    const XmlElement& operator[](const char* name) const { return *find(name); }

    const XmlElement* find(const char* name) const
    {
        for (const auto& [known, node] : m_found) {
            // Compared with qstrcmp, so a lookup name must be spelled exactly as in the
            // constructor's lists.
            if (qstrcmp(known, name) == 0)
                return node;
        }
        return nullptr;
    }

private:
    const XmlElement** place(const QString& name)
    {
        for (auto& [known, node] : m_found) {
            if (name == QLatin1String(known))
                return &node;
        }
        return nullptr;
    }

    // Required names first, then optional ones, each paired with the child found or null.
    QList<std::pair<const char*, const XmlElement*>> m_found;
};

// Line breaks as a memo holds them: CR LF, whatever form the file gave them.
QString memoText(const QString& text)
{
    QString held;
    held.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // CR LF, a lone CR, a lone LF, and the Unicode line and paragraph separators each become
        // one CR LF. E.g. a, CR, b, LF, c, CR LF, d comes out with three CR LF breaks.
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            // Skipping the LF of a CR LF pair keeps it one break instead of two.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            held += QStringLiteral("\r\n");
        } else {
            held += c;
        }
    }
    return held;
}

// Counted in UTF-16 units, as the editor's controls count.
QString limited(const QString& text, int limit, const QString& what)
{
    // E.g. a limit of 5 refuses a 6-unit text, and a character outside the BMP counts as two
    // units.
    if (text.size() > limit)
        throw Failure(QStringLiteral("%1 длиннее %2 символов").arg(what).arg(limit));
    return text;
}

// The editor trims these texts when it saves, so blanks at their ends are not its own.
QString trimmedText(const QString& text, const QString& what)
{
    // Which characters count as blanks is isXmlBlank's decision; an empty text passes.
    if (!text.isEmpty() && (isXmlBlank(text.front()) || isXmlBlank(text.back())))
        throw Failure(QStringLiteral("%1 начинается или заканчивается пробелом").arg(what));
    return text;
}

QString limitedTrimmed(const QString& text, int limit, const QString& what)
{
    return trimmedText(limited(text, limit, what), what);
}

void readWorkAttributes(const XmlElement& work, PassportSnapshot& passport, qint64& storedSeconds)
{
    checkAttributes(work, {"title", "sz_id", kStoredAttribute, "version"});
    const QString what = QStringLiteral("Название работы");
    passport.title = limitedTrimmed(requiredAttribute(work, "title"), FieldLimits::kTitle, what);
    const QString version = requiredAttribute(work, "version");
    // The version is checked before the season, and the stored moment last.
    if (version != kPassportFormatVersion)
        throw Failure(QStringLiteral("Неизвестная версия формата паспорта %1").arg(quoted(version)));
    const QString season = requiredAttribute(work, "sz_id");
    if (season != QString::number(PassportRecord::kSeason))
        throw Failure(QStringLiteral("Паспорт относится к другому сезону фестиваля (%1)").arg(quoted(season)));
    // The stored moment goes to ReadPassport::storedSeconds, which the draft offer shows as the
    // last change.
    storedSeconds = numberAttribute(work, kStoredAttribute, kMaxStoredSeconds);
}

void readLanguages(const XmlElement& linguistics, Sections::LanguageChoices& languages)
{
    checkNoText(linguistics);
    // position is the offset of a language id from kFirstLanguage; the other language takes
    // position 3.
    bool* const ticked[] = {&languages.russian, &languages.english, &languages.german};
    int next = 0; // languages come in the order 25, 26, 27, then "другое"
    for (const XmlElement& child : linguistics.children) {
        if (child.name != QLatin1String("subject"))
            throw extraElement(child, linguistics);
        checkEmpty(child);
        int position = 0;
        // A subject with a title is the other language and must carry only that title; one without
        // a title must carry sb_id.
        if (child.attribute(u"title")) {
            checkAttributes(child, {"title"});
            position = 3;
            const QString what = QStringLiteral("Название другого языка");
            languages.otherText = limitedTrimmed(requiredAttribute(child, "title"), FieldLimits::kOtherLanguage, what);
            languages.other = true;
        } else {
            checkAttributes(child, {"sb_id"});
            const qint64 id = numberAttribute(child, "sb_id", std::numeric_limits<int>::max());
            if (id < Sections::kFirstLanguage || id > Sections::kLastLanguage)
                throw Failure(QStringLiteral("Неизвестный язык раздела «Лингвистика»: %1").arg(id));
            position = static_cast<int>(id) - Sections::kFirstLanguage;
            *ticked[position] = true;
        }
        // next is one past the last position seen, so a repeat or a smaller position is refused.
        // In the numbering of the comment above, 25 then 27 (positions 0 and 2) pass, while 26
        // then 25 fail.
        if (position < next)
            throw Failure(QStringLiteral("Языки раздела «Лингвистика» повторяются или идут не по порядку"));
        next = position + 1;
    }
}

// A fault of the passport as a whole (more people than it holds, the invoice recipient), which no
// part left out can mend.
class WholeFailure : public Failure
{
public:
    using Failure::Failure;
};

// Runs one part of the reading. Read leniently, a part that fails is left out and said in `leftOut`
// as `what` with the reason; read strictly, its failure is the file's.
template <typename Part>
bool readPart(QStringList* leftOut, const QString& what, Part part)
{
    // Read strictly there is no catch, so the part's exception ends the whole reading.
    if (!leftOut) {
        part();
        return true;
    }
    try {
        part();
        return true;
    } catch (const WholeFailure&) {
        throw;
    } catch (const Failure& failure) {
        leftOut->append(QStringLiteral("%1: %2").arg(what, lowerFirst(failure.message())));
        return false;
    }
}

void readSubjects(const XmlElement& subjects, PassportSnapshot& passport, QStringList* leftOut)
{
    checkAttributes(subjects, {});
    checkNoText(subjects);
    QList<std::int32_t> ids;
    for (const XmlElement& subject : subjects.children) {
        // Each subject is its own part, so read leniently a bad one is left out while the others
        // still collect into ids.
        readPart(leftOut, QStringLiteral("раздел фестиваля"), [&] {
            if (subject.name != QLatin1String("subject"))
                throw extraElement(subject, subjects);
            checkAttributes(subject, {"sb_id"});
            const qint64 id = numberAttribute(subject, "sb_id", std::numeric_limits<int>::max());
            // Ids from kFirstLanguage on are languages, not sections, so they are refused here
            // even where the catalogue names them.
            if (Sections::catalogueTitle(static_cast<int>(id)).isEmpty() || id >= Sections::kFirstLanguage)
                throw Failure(QStringLiteral("Неизвестный раздел фестиваля %1").arg(id));
            if (ids.contains(static_cast<std::int32_t>(id)))
                throw Failure(QStringLiteral("Раздел фестиваля %1 указан дважды").arg(id));
            if (id == Sections::kLinguistics) {
                Sections::LanguageChoices languages;
                readLanguages(subject, languages);
                // Stored only once readLanguages returns, so a refused linguistics subject leaves
                // passport.languages unchanged.
                passport.languages = languages;
            } else {
                checkEmpty(subject);
            }
            ids.append(static_cast<std::int32_t>(id));
        });
    }
    // The combination is a separate part, checked only after every subject has been read.
    const bool fits = readPart(leftOut, QStringLiteral("разделы фестиваля"), [&] {
        std::array<std::int32_t, PassportRecord::kSlotCount> placed{};
        // At most kSlotCount ids are copied and the remaining slots stay zero; more ids than slots
        // are refused just below.
        for (qsizetype i = 0; i < ids.size() && i < PassportRecord::kSlotCount; ++i)
            placed[i] = ids.at(i);
        if (ids.size() > PassportRecord::kSlotCount || !Sections::boxStatesFor(placed, passport.languages))
            throw Failure(QStringLiteral("Такое сочетание разделов фестиваля нельзя выбрать"));
        passport.subjectSlots = placed;
    });
    // With the combination left out no sections remain, so the languages read with them are
    // dropped too.
    if (!fits)
        passport.languages = Sections::LanguageChoices();
}

QByteArray participantName(const XmlElement& person, const char* attribute, const QString& what, const QString& id)
{
    const QString value = requiredAttribute(person, attribute);
    const QString whose = QStringLiteral("%1 участника %2").arg(what, quoted(id));
    // Converted there and back: a character the encoding lacks does not come back equal.
    const QByteArray held = toCp1251(value);
    if (fromCp1251(held) != value)
        throw Failure(QStringLiteral("%1 содержит символ, которого нет в кодировке Windows-1251").arg(whose));
    // The limit is measured on the encoded bytes, not on the QString.
    if (held.size() > FieldLimits::kParticipantName)
        throw Failure(QStringLiteral("%1 длиннее %2 символов").arg(whose).arg(FieldLimits::kParticipantName));
    // Called only for its check; the encoded bytes are what is returned.
    trimmedText(value, whose);
    return held;
}

// One `person`: checked whole before it joins its group. Read leniently, an author after the
// supervisors is taken as one.
void readPerson(const XmlElement& authors, const XmlElement& person, PassportSnapshot& passport, QStringList& ids,
                QStringList* leftOut)
{
    if (person.name != QLatin1String("person"))
        throw extraElement(person, authors);
    checkEmpty(person);
    checkAttributes(person, {"p_id_full", "p_type", "surname", "name", "patronymic"}, {"status"});

    const QString id = requiredAttribute(person, "p_id_full");
    const QByteArray normal = NormalizeParticipantId(id);
    // The identifier must be admissible once normalized and must also equal its formatted form, so
    // only that exact spelling passes.
    if (!isAdmissibleParticipantId(normal) || QString::fromLatin1(FormatParticipantId(normal)) != id)
        throw Failure(QStringLiteral("%1 не является идентификатором участника").arg(quoted(id)));
    // Checked after the form, so a well-formed identifier with a wrong control code gets its own
    // message.
    if (!IsParticipantIdValid(normal))
        throw Failure(QStringLiteral("Неверный контрольный код в идентификаторе участника %1").arg(quoted(id)));
    // ids holds the identifiers accepted so far from both groups, so the same person cannot be
    // both author and teacher.
    if (ids.contains(id))
        throw Failure(QStringLiteral("Идентификатор участника %1 указан дважды").arg(quoted(id)));

    const QString type = requiredAttribute(person, "p_type");
    const bool teacher = type == QLatin1String("teacher");
    if (!teacher && type != QLatin1String("student"))
        throw badValue(person, "p_type", type);
    // Read strictly, an author after any teacher is refused; read leniently, it is simply appended
    // to the authors.
    if (!teacher && !passport.teachers.isEmpty() && !leftOut)
        throw Failure(QStringLiteral("Автор %1 указан после руководителей").arg(quoted(id)));
    const std::optional<QString> status = person.attribute(u"status");
    // Only the value leader is allowed, and only on a teacher.
    if (status && (*status != QLatin1String("leader") || !teacher))
        throw badValue(person, "status", *status);

    const ParticipantEntry entry{
        id.toLatin1(),
        participantName(person, "surname", QStringLiteral("Фамилия"), id),
        participantName(person, "name", QStringLiteral("Имя"), id),
        participantName(person, "patronymic", QStringLiteral("Отчество"), id),
    };
    QList<ParticipantEntry>& group = teacher ? passport.teachers : passport.authors;
    const int limit = teacher ? PassportRecord::kMaxTeachers : PassportRecord::kMaxAuthors;
    // Thrown as WholeFailure, so even lenient reading fails the whole file when a group overflows.
    if (group.size() == limit)
        throw WholeFailure(teacher ? QStringLiteral("Руководителей больше %1").arg(limit)
                                   : QStringLiteral("Авторов больше %1").arg(limit));
    if (status) {
        if (passport.leaderIndex >= 0)
            throw WholeFailure(QStringLiteral("Счет для оплаты направлен двум руководителям"));
        // The leader's index is the group's size before the append, the position this teacher is
        // about to take.
        passport.leaderIndex = static_cast<int>(group.size());
    }
    // Both appends come after every check, so a refused person leaves the passport unchanged.
    ids.append(id);
    group.append(entry);
}

void readPersons(const XmlElement& authors, PassportSnapshot& passport, QStringList* leftOut)
{
    checkAttributes(authors, {});
    checkNoText(authors);
    QStringList ids;
    for (const XmlElement& person : authors.children) {
        // A damaged identifier can be anything: a short piece of it says which entry.
        QString shownId = person.attribute(u"p_id_full").value_or(QString());
        if (shownId.size() > 20)
            shownId = shownId.left(20) + u'…';
        const QString what =
            shownId.isEmpty() ? QStringLiteral("участник") : QStringLiteral("участник %1").arg(quoted(shownId));
        readPart(leftOut, what, [&] { readPerson(authors, person, passport, ids, leftOut); });
    }
    // Checked after all persons and outside readPart, so even lenient reading fails when there are
    // teachers but none is marked leader.
    if (!passport.teachers.isEmpty() && passport.leaderIndex < 0)
        throw Failure(QStringLiteral("Не указан руководитель, которому направлять счет для оплаты"));
}

void readContacts(const XmlElement& contacts, PassportSnapshot& passport)
{
    checkAttributes(contacts, {});
    // All four are required; text between them or a stray child is refused by Children.
    const Children found(contacts, {"postal_code", "address", "phone", "email"});
    const auto text = [&found](const char* name, int limit, const QString& what) {
        return limitedTrimmed(textOf(found[name]), limit, what);
    };
    passport.postIndex = text("postal_code", FieldLimits::kPostIndex, QStringLiteral("Почтовый индекс"));
    passport.postAddress = text("address", FieldLimits::kPostAddress, QStringLiteral("Почтовый адрес"));
    passport.phone = text("phone", FieldLimits::kPhone, QStringLiteral("Телефон"));
    passport.email = text("email", FieldLimits::kEmail, QStringLiteral("Адрес электронной почты"));
}

// The picture's JPEG, fully decoded by the editor's own decoder (or only checked by it): as stored,
// or refused.
RgbPicture decodedPicture(const QByteArray& jpeg, int width, int height, PictureReading reading)
{
    const std::optional<QSize> stored = jpegStoredSize(jpeg);
    if (!stored)
        throw Failure(QStringLiteral("Картинка не является изображением JPEG"));
    const long long jpegWidth = stored->width();
    const long long jpegHeight = stored->height();
    // The size checks use the JPEG's own stored size, before any decoding.
    if (jpegWidth > kPictureBox || jpegHeight > kPictureBox)
        throw Failure(QStringLiteral("Картинка размером %1 x %2 точек больше %3 x %3")
                          .arg(jpegWidth)
                          .arg(jpegHeight)
                          .arg(kPictureBox));
    if (jpegWidth != width || jpegHeight != height)
        throw Failure(QStringLiteral("Картинка размером %1 x %2 точек записана с размером %3 x %4")
                          .arg(jpegWidth)
                          .arg(jpegHeight)
                          .arg(width)
                          .arg(height));
    StoredJpeg decoded;
    try {
        // When only checked, just the orientation is filled in and decoded.picture stays
        // default-constructed.
        if (reading == PictureReading::Decoded)
            decoded = decodeStoredJpeg(jpeg);
        else
            decoded.orientation = checkStoredJpeg(jpeg);
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("Картинка не читается (%1)").arg(failure.message()));
    }
    // Shown turned, the picture would be saved with its sides swapped beside the unturned JPEG.
    if (decoded.orientation != 1)
        throw Failure(QStringLiteral("Картинка записана с поворотом по EXIF (ориентация %1)").arg(decoded.orientation));
    return std::move(decoded.picture);
}

// The picture's bytes from its Base64, line feeds left out: the alphabet alone, "=" only as the
// last one or two characters, a multiple of four in all (what Qt's decoder took with
// AbortOnBase64DecodingErrors), decoded in one pass with no copy of the text.
std::optional<QByteArray> pictureBytes(QStringView base64)
{
    // Maps ASCII codes to 6-bit values; -1 marks every character outside the alphabet, '='
    // included.
    static constexpr std::array<signed char, 128> kValue = [] {
        std::array<signed char, 128> value{};
        value.fill(-1);
        for (int i = 0; i < 26; ++i) {
            value['A' + i] = static_cast<signed char>(i);
            value['a' + i] = static_cast<signed char>(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            value['0' + i] = static_cast<signed char>(52 + i);
        value['+'] = 62;
        value['/'] = 63;
        return value;
    }();
    // Three bytes for every four characters, plus room for a final partial group; the array is cut
    // to size at the end.
    QByteArray bytes(base64.size() / 4 * 3 + 3, Qt::Uninitialized);
    char* out = bytes.data();
    quint32 group = 0;
    int inGroup = 0;
    int pads = 0;
    qsizetype letters = 0;
    for (const QChar letter : base64) {
        const char16_t c = letter.unicode();
        // Line feeds are skipped and not counted, so the multiple-of-four rule applies to the
        // other characters only.
        if (c == u'\n')
            continue;
        ++letters;
        // After the first '=', only '=' may follow.
        if (c == u'=' || pads > 0) {
            if (c != u'=')
                return std::nullopt;
            ++pads;
            continue;
        }
        // Codes of 128 and above fall outside the table and are refused.
        const int value = c < kValue.size() ? kValue[c] : -1;
        if (value < 0)
            return std::nullopt;
        // Four 6-bit values fill 24 bits, which are written out as three bytes. E.g. 19, 22, 5 and
        // 46 make 0x4D616E, giving the bytes 0x4D, 0x61 and 0x6E.
        group = group << 6 | static_cast<quint32>(value);
        if (++inGroup == 4) {
            *out++ = static_cast<char>(group >> 16);
            *out++ = static_cast<char>(group >> 8);
            *out++ = static_cast<char>(group);
            group = 0;
            inGroup = 0;
        }
    }
    // Three leftover values hold 18 bits, which give two bytes with the low 2 bits dropped; two
    // values hold 12 bits, which give one byte with the low 4 dropped. E.g. two letters and "=="
    // make four characters and pass, while two letters and a single "=" make three and are
    // refused.
    if (letters % 4 != 0 || pads > 2)
        return std::nullopt;
    // With the letters a multiple of four, one pad leaves three letters and two pads two.
    if (inGroup == 3) {
        *out++ = static_cast<char>(group >> 10);
        *out++ = static_cast<char>(group >> 2);
    } else if (inGroup == 2) {
        *out++ = static_cast<char>(group >> 4);
    }
    // out has advanced once for every byte produced, so the unused tail is cut off.
    bytes.truncate(out - bytes.constData());
    return bytes;
}

void readPicture(const XmlElement& img, ReadPassport& read, PictureReading reading)
{
    checkEmpty(img);
    checkAttributes(img, {"src", "width", "height"}, {"title"});
    const QString src = requiredAttribute(img, "src");
    if (!src.startsWith(kPictureUriPrefix))
        throw Failure(QStringLiteral("Картинка записана не как изображение JPEG в Base64"));
    // Both are capped at kPictureBox here; decodedPicture then compares them with the JPEG's own
    // size.
    const int width = static_cast<int>(numberAttribute(img, "width", kPictureBox));
    const int height = static_cast<int>(numberAttribute(img, "height", kPictureBox));
    // No caption is written as no title: an empty one would come back as none.
    const std::optional<QString> caption = img.attribute(u"title");
    if (caption && caption->isEmpty())
        throw badValue(img, "title", *caption);

    const QString base64 = src.mid(kPictureUriPrefix.size());
    const std::optional<QByteArray> decoded = pictureBytes(base64);
    if (!decoded)
        throw Failure(QStringLiteral("Текст картинки в Base64 поврежден"));
    RgbPicture picture = decodedPicture(*decoded, width, height, reading);

    // The passport's picture fields are set only after decoding succeeds, so a refused picture
    // leaves them untouched.
    read.picture = std::move(picture);
    PassportSnapshot& passport = read.passport;
    passport.hasPicture = true;
    // The Base64 text is kept as it was read, without the prefix and with its line feeds.
    passport.pictureBase64 = base64;
    passport.pictureWidth = width;
    passport.pictureHeight = height;
    passport.pictureCaption = caption.value_or(QString());
}

ReadPassport readRoot(const XmlElement& root, QStringList* leftOut, PictureReading reading)
{
    if (root.name != QLatin1String("lumarinda"))
        throw Failure(QStringLiteral("Корневой элемент документа — %1, а не «lumarinda»").arg(quoted(root.name)));
    checkAttributes(root, {});
    // The root must hold exactly one work element and no text.
    const XmlElement& work = Children(root, {"work"})["work"];

    ReadPassport read;
    PassportSnapshot& passport = read.passport;
    readWorkAttributes(work, passport, read.storedSeconds);

    const Children found(
        work, {"description", "specification", "manual", "subjects", "authors", "public_relations", "comment"},
        {"img"});
    // The saved file has the picture before the comment, the preview after it; nothing else moves.
    const QStringList expected = {"description", "specification",    "manual", "subjects",
                                  "authors",     "public_relations", "comment"};
    QStringList order;
    for (const XmlElement& child : work.children)
        order.append(child.name);
    // removeOne drops only the first img; a second one has already been refused as repeated by
    // Children.
    order.removeOne(QStringLiteral("img"));
    if (order != expected)
        throw Failure(QStringLiteral("Элементы в элементе «work» идут не по порядку"));

    const auto memo = [&found](const char* name, int limit, const QString& what) {
        // Line breaks are made CR LF before the limit is counted, so a lone LF in the file counts
        // as two units.
        return limited(memoText(textOf(found[name])), limit, what);
    };
    passport.description = memo("description", FieldLimits::kDescription, QStringLiteral("Описание работы"));
    // The specification is limited as it stands, with its breaks neither turned into CR LF nor
    // trimmed.
    passport.techRequest =
        limited(textOf(found["specification"]), FieldLimits::kTechRequest, QStringLiteral("Технические требования"));
    passport.manual = memo("manual", FieldLimits::kManual, QStringLiteral("Порядок знакомства с работой"));
    // Subjects, persons and the picture can be left out when reading leniently; a fault in the
    // texts or contacts always fails the whole file.
    readSubjects(found["subjects"], passport, leftOut);
    readPersons(found["authors"], passport, leftOut);
    readContacts(found["public_relations"], passport);
    if (const XmlElement* img = found.find("img")) {
        const QString caption = img->attribute(u"title").value_or(QString());
        readPart(leftOut,
                 caption.isEmpty() ? QStringLiteral("картинка")
                                   : QStringLiteral("картинка с подписью %1").arg(quoted(caption)),
                 [&] { readPicture(*img, read, reading); });
    }
    const QString notes = QStringLiteral("Комментарий для оргкомитета");
    // Of the texts read through memo, only the comment is also refused for blanks at its ends.
    passport.notes = trimmedText(memo("comment", FieldLimits::kNotes, notes), notes);
    return read;
}

} // namespace

ReadPassport readPassportDocument(const QByteArray& bytes, QStringList* leftOut, PictureReading picture)
{
    // Refused on size before any parsing.
    if (bytes.size() > kMaxPassportFileBytes)
        throw Failure(passportTooLarge());
    return readRoot(parseXmlTree(bytes), leftOut, picture);
}

QString passportNotOpened(const QString& path, const QString& reason)
{
    return QStringLiteral("Паспорт работы %1 не открыт: %2")
        .arg(quoted(QDir::toNativeSeparators(path)), lowerFirst(reason));
}

ReadPassport readPassportAt(const QByteArray& localPath, QStringList* leftOut)
{
    return readPassportDocument(readPassportBytes(localPath), leftOut);
}

ReadPassport readPassportFile(const QString& path, QStringList* leftOut)
{
    try {
        // Any Failure from reading is wrapped into one sentence that names the path.
        return readPassportAt(QFile::encodeName(path), leftOut);
    } catch (const Failure& failure) {
        throw Failure(passportNotOpened(path, failure.message()));
    }
}
