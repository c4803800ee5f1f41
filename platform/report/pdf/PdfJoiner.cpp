#include "platform/report/pdf/PdfJoiner.h"

#include "platform/report/ExportFile.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace rpt {

namespace {

/// One value of a PDF object: the few kinds a copy tells apart. Numbers, names,
/// strings and keywords keep their bytes as written.
struct Value {
    enum Kind { Atom, Name, String, Array, Dict, Ref };
    Kind kind = Atom;
    QByteArray text;          ///< Atom, Name (with its "/"), String (with its delimiters)
    int ref = 0;              ///< Ref: the object's number
    std::vector<Value> items; ///< Array: the items; Dict: key and value by turns

    [[nodiscard]] const Value* get(QByteArrayView key) const
    {
        for (size_t i = 0; kind == Dict && i + 1 < items.size(); i += 2) {
            if (items[i].text == key)
                return &items[i + 1];
        }
        return nullptr;
    }
    void set(QByteArrayView key, Value value)
    {
        for (size_t i = 0; i + 1 < items.size(); i += 2) {
            if (items[i].text == key) {
                items[i + 1] = std::move(value);
                return;
            }
        }
        items.push_back(name(key));
        items.push_back(std::move(value));
    }
    void remove(QByteArrayView key)
    {
        for (size_t i = 0; i + 1 < items.size(); i += 2) {
            if (items[i].text == key) {
                items.erase(items.begin() + qsizetype(i), items.begin() + qsizetype(i) + 2);
                return;
            }
        }
    }
    [[nodiscard]] bool isName(QByteArrayView name) const { return kind == Name && text == name; }

    static Value atom(QByteArray text) { return {Atom, std::move(text), 0, {}}; }
    static Value name(QByteArrayView text) { return {Name, text.toByteArray(), 0, {}}; }
};

// The parts come from the rendering library, yet they are read as files that may
// be damaged: every offset, count and length is checked against the part's bytes
// before it is followed, and nothing is followed twice, so a damaged part is
// refused at once, saying what is wrong.

[[noreturn]] void unreadable(const QByteArray& what)
{
    throw ExportError("the rendered PDF cannot be read: " + what.toStdString());
}

QByteArray objectName(qint64 number)
{
    return "object " + QByteArray::number(number);
}

/// How deep arrays and dictionaries may nest: the rendering library nests a few
/// levels; reading, copying and writing a value go down it by recursion.
constexpr int MaxNesting = 100;
/// The bytes of one entry of a cross-reference table.
constexpr qsizetype XrefEntrySize = 20;

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

/// Reads values from a document's bytes.
class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype at) : FBytes(bytes), FAt(at) {}

    [[nodiscard]] qsizetype at() const { return FAt; }

    void skipWhite()
    {
        while (FAt < FBytes.size()) {
            if (isWhite(FBytes[FAt])) {
                ++FAt;
            } else if (FBytes[FAt] == '%') {
                while (FAt < FBytes.size() && FBytes[FAt] != '\n' && FBytes[FAt] != '\r')
                    ++FAt;
            } else {
                break;
            }
        }
    }

    /// The next keyword or number, without moving on.
    QByteArray peekWord()
    {
        skipWhite();
        qsizetype end = FAt;
        while (end < FBytes.size() && !isWhite(FBytes[end]) && !isDelimiter(FBytes[end]))
            ++end;
        return FBytes.mid(FAt, end - FAt);
    }
    QByteArray word()
    {
        QByteArray w = peekWord();
        FAt += w.size();
        return w;
    }

    Value value(int depth = 0)
    {
        skipWhite();
        if (FAt >= FBytes.size())
            unreadable("it ends inside a value");
        const char c = FBytes[FAt];
        if (c == '/') {
            qsizetype end = FAt + 1;
            while (end < FBytes.size() && !isWhite(FBytes[end]) && !isDelimiter(FBytes[end]))
                ++end;
            Value v = Value::name(QByteArrayView(FBytes).sliced(FAt, end - FAt));
            FAt = end;
            return v;
        }
        if (c == '(')
            return literalString();
        if (c == '<' && FAt + 1 < FBytes.size() && FBytes[FAt + 1] == '<')
            return sequence(Value::Dict, ">>", 2, depth + 1);
        if (c == '<') {
            const qsizetype end = FBytes.indexOf('>', FAt);
            if (end < 0)
                unreadable("it ends inside a string");
            Value v{Value::String, FBytes.mid(FAt, end + 1 - FAt), 0, {}};
            FAt = end + 1;
            return v;
        }
        if (c == '[')
            return sequence(Value::Array, "]", 1, depth + 1);
        const QByteArray w = word();
        if (w.isEmpty())
            unreadable("a value is damaged");
        return Value::atom(w);
    }

private:
    Value literalString()
    {
        const qsizetype start = FAt;
        int depth = 0;
        for (; FAt < FBytes.size(); ++FAt) {
            const char c = FBytes[FAt];
            if (c == '\\')
                ++FAt;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
        }
        if (FAt >= FBytes.size())
            unreadable("it ends inside a string");
        ++FAt;
        return {Value::String, FBytes.mid(start, FAt - start), 0, {}};
    }

    /// A dictionary or an array up to its closing bracket; "n g R" becomes a reference.
    Value sequence(Value::Kind kind, QByteArrayView close, qsizetype openLength, int depth)
    {
        if (depth > MaxNesting)
            unreadable("its values nest deeper than " + QByteArray::number(MaxNesting));
        FAt += openLength;
        Value v{kind, {}, 0, {}};
        for (;;) {
            skipWhite();
            if (FAt >= FBytes.size())
                unreadable("it ends inside a value");
            if (QByteArrayView(FBytes).sliced(FAt).startsWith(close)) {
                FAt += close.size();
                break;
            }
            Value item = value(depth);
            if (item.kind == Value::Atom && item.text == "R" && v.items.size() >= 2) {
                const Value& number = v.items[v.items.size() - 2];
                bool ok = false;
                const int n = number.text.toInt(&ok);
                if (!ok || number.kind != Value::Atom)
                    unreadable("a reference is damaged");
                v.items.resize(v.items.size() - 2);
                item = {Value::Ref, {}, n, {}};
            }
            v.items.push_back(std::move(item));
        }
        return v;
    }

    const QByteArray& FBytes;
    qsizetype FAt;
};

/// One object of a part.
struct Object {
    Value value;
    std::optional<QByteArray> stream; ///< the stream's bytes as stored
};

/// A document as the rendering library wrote it: its objects found through its
/// cross-reference table, read when asked for.
class Part {
public:
    explicit Part(const QByteArray& bytes) : FBytes(bytes)
    {
        const qsizetype startxref = bytes.lastIndexOf("startxref");
        if (startxref < 0)
            unreadable("it has no cross-reference table");
        Reader r(bytes, startxref + 9);
        bool ok = false;
        const qint64 at = r.word().toLongLong(&ok);
        if (!ok || at < 0 || at >= bytes.size())
            unreadable("its cross-reference table lies outside it");
        Reader table(bytes, qsizetype(at));
        if (table.word() != "xref")
            unreadable("its cross-reference table is not where it says");
        while (table.peekWord() != "trailer") {
            bool firstOk = false, countOk = false;
            const int first = table.word().toInt(&firstOk);
            const int count = table.word().toInt(&countOk);
            if (!firstOk || !countOk || count <= 0 || first < 0 ||
                first > std::numeric_limits<int>::max() - count)
                unreadable("its cross-reference table is damaged");
            if (count > (bytes.size() - table.at()) / XrefEntrySize)
                unreadable("its cross-reference table counts " + QByteArray::number(count) + " entries in " +
                           QByteArray::number(bytes.size() - table.at()) + " bytes");
            for (int i = 0; i < count; ++i) {
                bool offsetOk = false;
                const qint64 offset = table.word().toLongLong(&offsetOk);
                table.word();
                const QByteArray kind = table.word();
                if (!offsetOk || (kind != "n" && kind != "f"))
                    unreadable("its cross-reference table is damaged");
                // Object 0 is never in use: its number stands for the joined page tree.
                if (kind != "n" || first + i == 0)
                    continue;
                if (offset < 0 || offset >= bytes.size())
                    unreadable(objectName(first + i) + " lies outside it");
                FOffsets[first + i] = offset;
            }
        }
        table.word();
        FTrailer = table.value();
    }

    [[nodiscard]] const Value& trailer() const { return FTrailer; }

    Object& object(int number)
    {
        const auto cached = FObjects.find(number);
        if (cached != FObjects.end())
            return cached->second;
        const auto offset = FOffsets.find(number);
        if (offset == FOffsets.end())
            unreadable(objectName(number) + " is missing");
        // An object whose stream length is an object that is being read.
        if (!FReading.insert(number).second)
            unreadable("the stream length of " + objectName(number) + " depends on itself");
        Reader r(FBytes, qsizetype(offset->second));
        bool ok = false;
        if (r.word().toInt(&ok) != number || !ok)
            unreadable(objectName(number) + " is not where its cross-reference entry says");
        r.word();
        if (r.word() != "obj")
            unreadable(objectName(number) + " is not where its cross-reference entry says");
        Object o{r.value(), std::nullopt};
        if (r.peekWord() == "stream") {
            qsizetype at = r.at() + 6;
            if (at < FBytes.size() && FBytes[at] == '\r')
                ++at;
            if (at < FBytes.size() && FBytes[at] == '\n')
                ++at;
            const qint64 length = integer(o.value.get("/Length"));
            if (length < 0)
                unreadable("the stream of " + objectName(number) + " has no length");
            if (length > FBytes.size() - at)
                unreadable("the stream of " + objectName(number) + " runs past the end");
            o.stream = FBytes.mid(at, qsizetype(length));
        }
        FReading.erase(number);
        return FObjects.emplace(number, std::move(o)).first->second;
    }

    /// The value, or the value of the object it refers to.
    const Value* resolve(const Value* v) { return v && v->kind == Value::Ref ? &object(v->ref).value : v; }
    qint64 integer(const Value* v)
    {
        v = resolve(v);
        bool ok = false;
        const qint64 n = v && v->kind == Value::Atom ? v->text.toLongLong(&ok) : -1;
        return ok ? n : -1;
    }

    /// The pages in order, under the page tree `node`; `seen`: the tree's objects
    /// met so far, for a tree that holds one twice would be copied without end.
    void collectPages(const Value* node, std::vector<int>& pages, std::unordered_set<int>& seen,
                      int depth = 0)
    {
        const Value* kids = resolve(resolve(node) ? resolve(node)->get("/Kids") : nullptr);
        if (!kids || kids->kind != Value::Array || depth > 32)
            unreadable("its page tree is damaged");
        for (const Value& kid : kids->items) {
            if (kid.kind != Value::Ref)
                unreadable("its page tree is damaged");
            if (!seen.insert(kid.ref).second)
                unreadable("its page tree holds " + objectName(kid.ref) + " twice");
            const Value* type = object(kid.ref).value.get("/Type");
            if (type && type->isName("/Pages"))
                collectPages(&kid, pages, seen, depth + 1);
            else
                pages.push_back(kid.ref);
        }
    }

private:
    const QByteArray& FBytes;
    std::unordered_map<int, qint64> FOffsets;
    std::unordered_map<int, Object> FObjects;
    std::unordered_set<int> FReading; ///< objects being read, for a stream length that is one of them
    Value FTrailer;
};

void serialize(const Value& v, const std::unordered_map<int, int>& numbers, QByteArray& out)
{
    switch (v.kind) {
    case Value::Atom:
    case Value::Name:
    case Value::String:
        out += v.text;
        break;
    case Value::Ref: {
        const auto found = numbers.find(v.ref);
        if (found == numbers.end())
            out += "null";
        else
            out += QByteArray::number(found->second) + " 0 R";
        break;
    }
    case Value::Array:
    case Value::Dict:
        out += v.kind == Value::Array ? "[" : "<<";
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i > 0)
                out += ' ';
            serialize(v.items[i], numbers, out);
        }
        out += v.kind == Value::Array ? "]" : ">>";
        break;
    }
}

/// Each reference in the object's value but a page's parent (the joined
/// document's page tree) and a stream's length (written with the stream).
template <class Visit> void eachRef(const Value& v, Visit visit, bool top, bool isPage)
{
    if (v.kind == Value::Ref) {
        visit(v.ref);
        return;
    }
    for (size_t i = 0; i < v.items.size(); ++i) {
        if (top && v.kind == Value::Dict && i % 2 == 0 &&
            ((isPage && v.items[i].text == "/Parent") || v.items[i].text == "/Length")) {
            ++i;
            continue;
        }
        eachRef(v.items[i], visit, false, false);
    }
}

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 6);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? "0" : text;
}

/// A text as a PDF text string: PDFDocEncoding's ASCII part where that does,
/// otherwise UTF-16 with its byte order mark.
QByteArray textString(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii) {
        QByteArray out = "(";
        for (const QChar c : text) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += char(c.unicode());
        }
        return out + ")";
    }
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : validUnicode(text)) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return "<" + utf16.toHex().toUpper() + ">";
}

/// The stream as the compression asks: deflated, or with a deflate undone.
void setCompression(Object& o, bool compressed)
{
    const Value* filter = o.value.get("/Filter");
    if (compressed && !filter) {
        // zlib's format after the length the framework puts before it.
        o.stream = qCompress(*o.stream).mid(4);
        o.value.set("/Filter", Value::name("/FlateDecode"));
    } else if (!compressed && filter && filter->isName("/FlateDecode") && !o.value.get("/DecodeParms")) {
        QByteArray sized(4, '\0');
        const quint32 guess = quint32(std::min<qsizetype>(o.stream->size() * 8, 1 << 30));
        for (int i = 0; i < 4; ++i)
            sized[i] = char(guess >> (24 - 8 * i));
        const QByteArray plain = qUncompress(sized + *o.stream);
        if (plain.isEmpty() && !o.stream->isEmpty())
            return; // kept deflated
        o.stream = plain;
        o.value.remove("/Filter");
    }
}

/// The objects the pages use, numbered in the order they are reached from the
/// pages (in order) by `newNumber`; the part's numbers in that order.
template <class NewNumber>
std::vector<int> reachFromPages(Part& part, const std::vector<int>& pages,
                                std::unordered_map<int, int>& numbers, NewNumber newNumber)
{
    const std::unordered_set<int> isPage(pages.begin(), pages.end());
    std::vector<int> order;
    std::deque<int> queue;
    const auto reach = [&](int n) {
        if (numbers.count(n) == 0) {
            numbers[n] = newNumber();
            order.push_back(n);
            queue.push_back(n);
        }
    };
    for (const int page : pages)
        reach(page);
    while (!queue.empty()) {
        const int n = queue.front();
        queue.pop_front();
        eachRef(part.object(n).value, reach, true, isPage.count(n) > 0);
    }
    return order;
}

/// The box in whole points becomes the page's exact size, its top edge kept.
void setExactBox(Part& part, Value& page, const QSizeF& mm)
{
    const Value* box = part.resolve(page.get("/MediaBox"));
    if (!box || box->kind != Value::Array || box->items.size() != 4)
        return;
    const double llx = box->items[0].text.toDouble(), ury = box->items[3].text.toDouble();
    const double w = mm.width() * 72.0 / 25.4, h = mm.height() * 72.0 / 25.4;
    Value exact{Value::Array, {}, 0, {}};
    for (const double edge : {llx, ury - h, llx + w, ury})
        exact.items.push_back(Value::atom(number(edge)));
    page.set("/MediaBox", exact);
    if (page.get("/CropBox"))
        page.set("/CropBox", exact);
}

/// A subset's tag: six capitals made from its font program, counted on past the
/// tags of other subsets (`tags`: the digests of the subsets' programs by tag).
std::string subsetTag(const QByteArray& program, std::map<std::string, QByteArray>& tags)
{
    const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha1);
    std::string tag(6, 'A');
    for (size_t i = 0; i < tag.size(); ++i)
        tag[i] = char('A' + quint8(digest[qsizetype(i)]) % 26);
    for (auto taken = tags.find(tag); taken != tags.end() && taken->second != digest;
         taken = tags.find(tag)) {
        for (size_t i = tag.size(); i-- > 0 && ++tag[i] > 'Z';)
            tag[i] = 'A';
    }
    tags[tag] = digest;
    return tag;
}

/// Names the embedded font (a composite font, as the rendering library writes
/// each) as the subset it is: the library names the font alone, and its
/// descriptor with a tag of its own numbering, which differs from part to part.
void tagFont(Part& part, Value& font, std::map<std::string, QByteArray>& tags)
{
    const Value* type = font.get("/Type");
    const Value* subtype = font.get("/Subtype");
    if (!type || !type->isName("/Font") || !subtype || !subtype->isName("/Type0"))
        return;
    const Value* descendants = part.resolve(font.get("/DescendantFonts"));
    if (!descendants || descendants->kind != Value::Array || descendants->items.empty() ||
        descendants->items[0].kind != Value::Ref)
        return;
    Value& descendant = part.object(descendants->items[0].ref).value;
    const Value* descriptorRef = descendant.get("/FontDescriptor");
    if (!descriptorRef || descriptorRef->kind != Value::Ref)
        return;
    Value& descriptor = part.object(descriptorRef->ref).value;
    const Value* programRef = descriptor.get("/FontFile2");
    const Value* baseFont = descendant.get("/BaseFont");
    if (!programRef || programRef->kind != Value::Ref || !baseFont || baseFont->kind != Value::Name)
        return; // not embedded: the whole font, no subset
    const Object& program = part.object(programRef->ref);
    if (!program.stream)
        return;
    QByteArray name = baseFont->text.mid(1);
    if (name.size() > 7 && name[6] == '+')
        name.remove(0, 7);
    const Value tagged =
        Value::name("/" + QByteArray::fromStdString(subsetTag(*program.stream, tags)) + "+" + name);
    font.set("/BaseFont", tagged);
    descendant.set("/BaseFont", tagged);
    descriptor.set("/FontName", tagged);
}

} // namespace

PdfJoiner::PdfJoiner(QIODevice& device, const PdfOptions& options) : FDevice(device), FInfo(options)
{
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    FPageTree = newObject();
}

int PdfJoiner::newObject()
{
    FOffsets.push_back(-1);
    return int(FOffsets.size());
}

void PdfJoiner::beginObject(int number)
{
    FOffsets[size_t(number - 1)] = FWritten + FBuffer.size();
    write(QByteArray::number(number) + " 0 obj\n");
}

void PdfJoiner::write(const QByteArray& bytes, bool hashed)
{
    if (hashed)
        FHash.addData(bytes);
    FBuffer += bytes;
    if (FBuffer.size() >= 256 * 1024) {
        if (FDevice.write(FBuffer) != FBuffer.size())
            throw ExportError(FDevice.errorString().toStdString());
        FWritten += FBuffer.size();
        FBuffer.clear();
    }
}

void PdfJoiner::addPart(const QByteArray& document, const std::vector<QSizeF>& sizesMm)
{
    Part part(document);
    const Value* info = part.resolve(part.trailer().get("/Info"));
    const Value* date = info ? info->get("/CreationDate") : nullptr;
    // Copied as written: a string, nothing else.
    if (FPages.empty() && date && date->kind == Value::String)
        FCreationDate = date->text;
    const Value* root = part.resolve(part.trailer().get("/Root"));
    std::vector<int> pages;
    std::unordered_set<int> seen;
    const Value* tree = root ? root->get("/Pages") : nullptr;
    if (tree && tree->kind == Value::Ref)
        seen.insert(tree->ref);
    part.collectPages(tree, pages, seen);
    // A part without pages drawn still holds one, blank.
    if (pages.size() < sizesMm.size())
        unreadable("it holds fewer pages (" + QByteArray::number(qsizetype(pages.size())) +
                   ") than were drawn (" + QByteArray::number(qsizetype(sizesMm.size())) + ")");

    std::unordered_map<int, int> numbers;
    const std::vector<int> order = reachFromPages(part, pages, numbers, [this] { return newObject(); });
    for (size_t i = 0; i < pages.size(); ++i) {
        Value& page = part.object(pages[i]).value;
        page.set("/Parent", Value{Value::Ref, {}, 0, {}}); // the page tree, numbered below
        if (i < sizesMm.size())
            setExactBox(part, page, sizesMm[i]);
        FPages.push_back(numbers.at(pages[i]));
    }
    for (const int n : order)
        tagFont(part, part.object(n).value, FTags);

    numbers.emplace(0, FPageTree);
    for (const int n : order) {
        Object& o = part.object(n);
        beginObject(numbers.at(n));
        QByteArray text;
        if (o.stream) {
            setCompression(o, FInfo.compressed);
            o.value.set("/Length", Value::atom(QByteArray::number(o.stream->size())));
        }
        serialize(o.value, numbers, text);
        if (o.stream) {
            write(text + "\nstream\n");
            write(*o.stream);
            write("\nendstream\nendobj\n");
        } else {
            write(text + "\nendobj\n");
        }
        o = Object{}; // written: its bytes may go
    }
}

void PdfJoiner::finish()
{
    beginObject(FPageTree);
    QByteArray tree = "<< /Type /Pages /Kids [";
    for (size_t i = 0; i < FPages.size(); ++i)
        tree += (i > 0 ? " " : "") + QByteArray::number(FPages[i]) + " 0 R";
    write(tree + "] /Count " + QByteArray::number(qsizetype(FPages.size())) + " >>\nendobj\n");

    const int catalogue = newObject();
    beginObject(catalogue);
    QByteArray root = "<< /Type /Catalog /Pages " + QByteArray::number(FPageTree) + " 0 R";
    const std::pair<const char*, bool> preferences[] = {
        {"/FitWindow", FInfo.fitWindow},       {"/CenterWindow", FInfo.centerWindow},
        {"/HideMenubar", FInfo.hideMenubar},   {"/HideToolbar", FInfo.hideToolbar},
        {"/HideWindowUI", FInfo.hideWindowUI},
    };
    QByteArray viewer;
    for (const auto& [key, on] : preferences) {
        if (on)
            viewer += QByteArray(" ") + key + " true";
    }
    if (!viewer.isEmpty())
        root += " /ViewerPreferences <<" + viewer + " >>";
    write(root + " >>\nendobj\n");

    const int info = newObject();
    beginObject(info);
    QByteArray entries = "<<";
    const std::pair<const char*, const QString*> texts[] = {
        {"/Title", &FInfo.title},     {"/Subject", &FInfo.subject},   {"/Keywords", &FInfo.keywords},
        {"/Creator", &FInfo.creator}, {"/Producer", &FInfo.producer},
    };
    for (const auto& [key, text] : texts) {
        if (!text->isEmpty())
            entries += QByteArray(" ") + key + " " + textString(*text);
    }
    write(entries);
    if (!FCreationDate.isEmpty()) {
        // The time stamp alone is left out of the identifier.
        write(" /CreationDate ");
        write(FCreationDate, false);
    }
    write(" >>\nendobj\n");

    const qint64 xref = FWritten + FBuffer.size();
    QByteArray table =
        "xref\n0 " + QByteArray::number(qsizetype(FOffsets.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qint64 offset : FOffsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        table += entry;
    }
    write(table);
    const QByteArray id = "<" + FHash.result().toHex() + ">";
    write("trailer\n<< /Size " + QByteArray::number(qsizetype(FOffsets.size() + 1)) + " /Root " +
              QByteArray::number(catalogue) + " 0 R /Info " + QByteArray::number(info) + " 0 R /ID [" + id +
              id + "] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n",
          false);
    if (FDevice.write(FBuffer) != FBuffer.size())
        throw ExportError(FDevice.errorString().toStdString());
    FWritten += FBuffer.size();
    FBuffer.clear();
}

} // namespace rpt
