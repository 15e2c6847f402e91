// The INI-like text format: a character-by-character reader, merging, the canonical writer,
// and the small string helpers its users split values with.
#include "Base/TextSerializer.h"

#include "Base/Assert.h"
#include "Base/Log.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

// Turns INI-like text into a list of heap-allocated sections and back. Parse feeds a LineParser
// one character at a time; it builds up one section and hands it over when the next header or the
// end of the text arrives. Comments carry the index of the key they stand above, which ToText uses
// to put them back. Save first runs CheckWritable, which refuses names, keys and values holding
// characters the reader would take as syntax. The serializer owns the sections, and Close must run
// before it is destroyed.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The line reader's state while one file is parsed.
struct LineParser {
    explicit LineParser(std::vector<Section*>& out) : sections(out) {}

    std::vector<Section*>& sections;
    Section* current = nullptr;
    bool inComment = false;
    bool inHeader = false;
    std::string line;
    std::string comment;               // the comment of this line so far
    std::vector<std::string> pending;  // comment lines waiting for the key or header below
    // Length of the line when its first '=' came, and so where the value starts, as the '=' itself
    // is not stored; npos while there is none.
    size_t split = std::string::npos;

    void ResetLine() {
        line.clear();
        split = std::string::npos;
    }

    // The waiting comments stand above the key at index (keys.size(): below the last).
    void AttachPending(size_t index) {
        // Keys are only added while parsing, so the indexes never go down and the comments stay
        // sorted for ToText.
        for (std::string& text : pending)
            current->comments.emplace_back(index, std::move(text));
        pending.clear();
    }

    // A comment behind a key is queued before that key is stored, so "width=1 ; note" is written
    // back with "; note" on the line above.
    void EndLine() {
        if (inComment)
            pending.push_back(comment);
        comment.clear();
        inComment = false;
        inHeader = false;
        // For "Width = 640" the '=' arrives after six characters, so split is 6, the key becomes
        // "width" and the value "640". "key=" is dropped because nothing follows the split, while
        // "key= " is kept with an empty value. Lines before the first header have no section and
        // are dropped.
        if (current && split != std::string::npos && split >= 1 && line.size() > split) {
            std::string key = line.substr(0, split);
            std::string value = line.substr(split);
            TrimString(key);
            ToLowerString(key);
            TrimString(value);
            // Has to come before the push, while keys.size() is still the index the new key will
            // get.
            AttachPending(current->keys.size());
            current->keys.push_back(key);
            current->values.push_back(value);
        }
        ResetLine();
    }

    // The text since '[' names the section; what came before it on the line is dropped, and
    // what follows the ']' is read as a line of the new section.
    void EndHeader() {
        inHeader = false;
        // Until this point or Finish, only current refers to the section.
        if (current)
            sections.push_back(current);
        current = new Section();
        current->name = line;
        current->lowerName = line;
        ToLowerString(current->lowerName);
        // Comments met since the last key go to the new header, not to the end of the previous
        // section; the swap also empties pending.
        current->headerComments.swap(pending);
        ResetLine();
    }

    void Feed(char c) {
        // Tested before inComment, because the line break is also what ends a comment.
        if (c == '\n') {
            EndLine();
            return;
        }
        if (inComment) {
            comment.push_back(c);
            return;
        }
        switch (c) {
        case ';':
            inComment = true;
            comment.push_back(c);
            return;
        case '=':
            // An '=' before any text is ignored and a later one is left out: "a=b=c" gives key "a"
            // and value "bc".
            if (!line.empty() && split == std::string::npos)
                split = line.size();
            return;
        case '[':
            inHeader = true;
            ResetLine();
            return;
        case ']':
            if (inHeader) {
                EndHeader();
                return;
            }
            break;
        default:
            break;
        }
        line.push_back(c);
    }

    // Ends a last line that has no line break, then hands over the section still being read.
    void Finish() {
        EndLine();
        if (current) {
            AttachPending(current->keys.size());
            sections.push_back(current);
        }
        current = nullptr;
    }
};

bool HasAny(const std::string& s, const char* chars) {
    return s.find_first_of(chars) != std::string::npos;
}

// Keys are trimmed when read, so one of white space only would come back empty.
bool IsBlank(const std::string& s) {
    std::string trimmed = s;
    TrimString(trimmed);
    return trimmed.empty();
}

} // namespace

// ---- Section ---------------------------------------------------------------------------

std::string Section::GetValue(const std::string& key, const std::string& def) const {
    // The comparison is exact and the reader stores keys in lower case, so a key read from a file
    // is found only by its lower-case name. Of duplicate keys, the first one counts.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key)
            return values[i];
    }
    return def;
}

void Section::SetValue(const std::string& key, const std::string& value) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            values[i] = value;
            return;
        }
    }
    // The new key gets the index keys.size(), so a comment that stood below the last key is now
    // written above this one.
    keys.push_back(key);
    values.push_back(value);
}

// If a key occurs twice in other, its later value wins, as SetValue overwrites the same entry
// again. Comments are not carried over.
void Section::Merge(const Section& other) {
    for (size_t i = 0; i < other.keys.size(); ++i)
        SetValue(other.keys[i], other.values[i]);
}

// ---- TextSerializer: reading -----------------------------------------------------------

TextSerializer::~TextSerializer() {
    if (!m_sections.empty())
        QASSERT(!"File not closed");
}

bool TextSerializer::Open(const std::string& fileName) {
    m_fileName = fileName;
    // A folder opens as a stream on Linux, and the first read then throws.
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        return false;
    // Binary mode leaves line ends unchanged, so Parse sees the bytes as they are in the file.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty())
        Parse(fileName, text);
    return true;
}

void TextSerializer::Parse(const std::string& fileName, const std::string& text) {
    m_fileName = fileName;
    // The parser appends to m_sections, so parsing again without Close adds sections after those
    // already held.
    LineParser parser(m_sections);
    for (size_t i = 0; i < text.size(); ++i) {
        // CRLF line ends: the carriage return belongs to the line end, not to the text.
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))
            continue;
        parser.Feed(text[i]);
    }
    parser.Finish();
}

void TextSerializer::Close() {
    for (Section* s : m_sections)
        delete s;
    m_sections.clear();
}

int TextSerializer::GetSectionCount() const {
    return static_cast<int>(m_sections.size());
}

bool TextSerializer::IsValidSection(int section) const {
    return section >= 0 && section < GetSectionCount();
}

std::string TextSerializer::GetSectionName(int section) const {
    QASSERT(IsValidSection(section));
    return m_sections[section]->name;
}

// The reference is to the heap object, so it stays valid when sections are added, until Close
// deletes it.
Section& TextSerializer::GetSection(int section) {
    QASSERT(IsValidSection(section));
    return *m_sections[section];
}

std::string TextSerializer::ReadString(int section, const std::string& key, const std::string& def) const {
    if (!IsValidSection(section))
        return "";
    return m_sections[section]->GetValue(key, def);
}

int TextSerializer::ReadInt(int section, const std::string& key, int def) const {
    if (!IsValidSection(section))
        return def;
    const std::string value = m_sections[section]->GetValue(key, "");
    // A key that is present but empty counts as missing and yields def.
    return value.empty() ? def : TextToInt(value);
}

float TextSerializer::ReadFloat(int section, const std::string& key, float def) const {
    if (!IsValidSection(section))
        return def;
    const std::string value = m_sections[section]->GetValue(key, "");
    return value.empty() ? def : static_cast<float>(std::atof(value.c_str()));
}

bool TextSerializer::ReadBool(int section, const std::string& key, bool def) const {
    if (!IsValidSection(section))
        return def;
    // Only a number above 0 is true: "1" gives true, while "0", "-1" and "true" give false, the
    // last because it parses as 0.
    return ReadInt(section, key, def ? 1 : 0) > 0;
}

// Pieces are appended to out, which is left as it was when the result is false.
bool TextSerializer::ReadList(int section, const std::string& key, std::vector<std::string>& out,
                              char separator) const {
    if (!IsValidSection(section))
        return false;
    const std::string value = m_sections[section]->GetValue(key, "");
    if (value.empty())
        return false;
    SplitString(value, out, separator);
    return true;
}

// ---- TextSerializer: merging and writing -----------------------------------------------

void TextSerializer::Merge(const TextSerializer& other) {
    for (const Section* theirs : other.m_sections) {
        const int index = FindOrAddSection(theirs->name);
        m_sections[index]->Merge(*theirs);
    }
}

// Names match exactly, case included; of several sections with one name, the first is used.
int TextSerializer::FindOrAddSection(const std::string& name) {
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i]->name == name)
            return static_cast<int>(i);
    }
    Section* s = new Section();
    s->name = name;
    s->lowerName = name;
    ToLowerString(s->lowerName);
    m_sections.push_back(s);
    return GetSectionCount() - 1;
}

std::string TextSerializer::ToText() const {
    std::string text;
    for (const Section* s : m_sections) {
        for (const std::string& comment : s->headerComments)
            text += comment + "\n";
        text += "[" + s->name + "]\n";
        size_t next = 0;
        for (size_t i = 0; i < s->keys.size(); ++i) {
            // next only moves forward, which needs the comments sorted by index. With two keys and
            // comments at 0, 1 and 2, the first two go above their keys and the last is left for
            // the loop below.
            for (; next < s->comments.size() && s->comments[next].first <= i; ++next)
                text += s->comments[next].second + "\n";
            // The space after '=' lets an empty value survive, since the reader drops a key with
            // nothing behind its '='.
            text += s->keys[i] + " = " + s->values[i] + "\n";
        }
        for (; next < s->comments.size(); ++next)
            text += s->comments[next].second + "\n";
        text += "\n";
    }
    return text;
}

// A ';' starts a comment, a '[' a header, an '=' in a key splits it early, a second '=' on a
// line is dropped from the value and a line break ends the line: text holding one would come
// back cut, changed or as a different section.
bool TextSerializer::CheckWritable() const {
    for (const Section* s : m_sections) {
        if (HasAny(s->name, ";[]=\r\n")) {
            Log("Save %s refused: section name \"%s\" cannot be written", m_fileName.c_str(), s->name.c_str());
            return false;
        }
        for (size_t i = 0; i < s->keys.size(); ++i) {
            // Unlike in a section name, ']' is allowed here, because outside a header the reader
            // takes it as plain text.
            if (IsBlank(s->keys[i]) || HasAny(s->keys[i], ";[=\r\n")) {
                Log("Save %s refused: section %s key \"%s\" cannot be written", m_fileName.c_str(),
                    s->name.c_str(), s->keys[i].c_str());
                return false;
            }
            if (HasAny(s->values[i], ";[=\r\n")) {
                Log("Save %s refused: section %s key %s value \"%s\" cannot be written",
                    m_fileName.c_str(), s->name.c_str(), s->keys[i].c_str(), s->values[i].c_str());
                return false;
            }
        }
    }
    return true;
}

bool TextSerializer::Save() const {
    if (!CheckWritable())
        return false;
    // The rename below would replace a file that nobody may write, which the user marked so
    // to keep it as it is.
    std::error_code status;
    const std::filesystem::perms perms = std::filesystem::status(m_fileName, status).permissions();
    const std::filesystem::perms anyWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write;
    // A file that does not exist yet passes this test, so a first save can go ahead.
    if (!status && std::filesystem::exists(m_fileName, status) && (perms & anyWrite) == std::filesystem::perms::none) {
        Log("Save failed: %s is read-only", m_fileName.c_str());
        return false;
    }
    // The text goes to a second file in the same folder first, so a failed write leaves the
    // existing file untouched.
    const std::string temp = m_fileName + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out)
            out << ToText();
        // Closing flushes the buffer, so a write error such as a full disk may show only now; the
        // stream is tested afterwards for that reason.
        out.close();
        if (!out) {
            Log("Save failed: cannot write %s", temp.c_str());
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, m_fileName, ec);
    if (ec) {
        // Logged before the remove below, which overwrites ec.
        Log("Save failed: cannot replace %s: %s", m_fileName.c_str(), ec.message().c_str());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// ---- String helpers --------------------------------------------------------------------

int TextToInt(const std::string& text) {
    // Text without a leading number gives 0 and trailing text is ignored, so "12abc" is 12. Values
    // beyond int are clamped: "3000000000" becomes 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string FloatToText(float value) {
    std::ostringstream out;
    // The stream's default of six significant digits applies, so 1234567 becomes "1.23457e+06".
    out << value;
    return out.str();
}

void TrimString(std::string& s) {
    size_t end = s.size();
    while (end > 0 && IsSpace(s[end - 1]))
        --end;
    size_t begin = 0;
    // Bounded by end, so a string of white space only ends as an empty one.
    while (begin < end && IsSpace(s[begin]))
        ++begin;
    s = s.substr(begin, end - begin);
}

void ToLowerString(std::string& s) {
    for (char& c : s) {
        // Only A to Z change; other bytes, such as those of UTF-8 letters, stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

void SplitString(const std::string& s, std::vector<std::string>& out, char separator) {
    if (s.empty())
        return;
    size_t cut = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] != separator)
            continue;
        // Empty pieces are kept: "a, b,," split at ',' appends "a", "b" and two empty strings.
        std::string piece = s.substr(cut, i - cut);
        TrimString(piece);
        out.push_back(piece);
        cut = i + 1;
    }
    std::string rest = s.substr(cut);
    TrimString(rest);
    out.push_back(rest);
}

// "Move(a|b)" gives name "Move" and args "a|b". Without a '(' neither output is assigned, and
// "Move()" leaves args alone, so both keep the caller's text apart from the trimming.
void SplitNameAndArgs(const std::string& s, std::string& name, std::string& args) {
    const size_t open = s.rfind('(');
    const size_t close = s.rfind(')');
    if (open != std::string::npos && open >= 1)
        name = s.substr(0, open);
    if (open != std::string::npos && close != std::string::npos && close > open + 1)
        args = s.substr(open + 1, close - open - 1);
    TrimString(name);
    TrimString(args);
}

void ParseNameAndList(const std::string& s, std::string& name, std::vector<std::string>& list) {
    std::string args;
    SplitNameAndArgs(s, name, args);
    // For "Move()" args is still empty, and SplitString then adds nothing to list.
    SplitString(args, list, '|');
}
