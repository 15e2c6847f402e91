// Reader and writer of the INI-like text files (design and level files): [sections], one
// "key = value" per line, comments after ';', keys trimmed and lower-cased on reading.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ISerializer {
public:
    virtual ~ISerializer() = default;
    virtual bool Open(const std::string& fileName) = 0;
    virtual void Close() = 0;
    virtual int GetSectionCount() const = 0;
    virtual std::string ReadString(int section, const std::string& key, const std::string& def) const = 0;
    virtual int ReadInt(int section, const std::string& key, int def) const = 0;
    virtual float ReadFloat(int section, const std::string& key, float def) const = 0;
    virtual bool ReadList(int section, const std::string& key, std::vector<std::string>& out,
                          char separator) const = 0;
};

struct Section {
    std::string name;       // exactly as written between the brackets
    std::string lowerName;
    std::vector<std::string> keys;    // in file order, duplicates kept
    std::vector<std::string> values;  // parallel to keys
    // The comment lines read with the section, ';' included, so that a save writes them back:
    // those above its header, and each of the others with the index of the key it stood
    // above (keys.size() and beyond: below the last key). A comment after a value on its line
    // counts as standing above that key.
    std::vector<std::string> headerComments;
    std::vector<std::pair<size_t, std::string>> comments;  // ascending by key index

    // The value of the first equal key, else def.
    std::string GetValue(const std::string& key, const std::string& def) const;
    // Overwrites the first equal key's value, else appends the pair.
    void SetValue(const std::string& key, const std::string& value);
    // SetValue for every pair of other, in order.
    void Merge(const Section& other);
};

class TextSerializer : public ISerializer {
public:
    TextSerializer() = default;
    TextSerializer(const TextSerializer&) = delete;
    TextSerializer& operator=(const TextSerializer&) = delete;
    // Asserts "!\"File not closed\"" while sections are held.
    ~TextSerializer() override;

    // Reads the whole file; false when it cannot be opened or is a folder. Opening again
    // without Close appends the new sections.
    bool Open(const std::string& fileName) override;
    // Parses text as the contents of a file called fileName (the name Save writes to).
    void Parse(const std::string& fileName, const std::string& text);
    void Close() override;

    int GetSectionCount() const override;
    // The name as written; the index must be valid.
    virtual std::string GetSectionName(int section) const;
    // "" (not def) for an invalid section.
    std::string ReadString(int section, const std::string& key, const std::string& def) const override;
    // TextToInt of a non-empty value, else def; def for an invalid section.
    int ReadInt(int section, const std::string& key, int def) const override;
    float ReadFloat(int section, const std::string& key, float def) const override;
    // The integer read with def as 0 or 1, greater than 0.
    virtual bool ReadBool(int section, const std::string& key, bool def) const;
    // Appends the pieces of a non-empty value; false for an invalid section or empty value.
    bool ReadList(int section, const std::string& key, std::vector<std::string>& out,
                  char separator) const override;

    // Merges each section of other into the first one of the same written name, or appends a
    // copy of it.
    void Merge(const TextSerializer& other);
    // The first section with exactly that written name, else a new empty one; its index.
    int FindOrAddSection(const std::string& name);
    // The section at a valid index, for writers.
    Section& GetSection(int section);
    const std::string& GetFileName() const { return m_fileName; }

    // Writes every section to the file name given to Open, in canonical form, through a
    // temporary file, so a failed save leaves the old file whole. A name, key or value that
    // would not read back as written is refused: nothing is written. False, with a log line,
    // on any failure.
    [[nodiscard]] bool Save() const;
    // The text Save writes.
    std::string ToText() const;

private:
    bool IsValidSection(int section) const;
    bool CheckWritable() const;

    std::string m_fileName;
    std::vector<Section*> m_sections;
};

// The leading decimal integer as atoi reads it (0 when there is none), held at INT_MIN and
// INT_MAX: atoi is undefined beyond the int range and glibc's wraps it, so "4294967312" would
// read as a plausible 16.
int TextToInt(const std::string& text);
// The standard stream form of a float, the number form design and level files are written in:
// at most 6 significant figures and no trailing zeros (0.1, 20, 1.5).
std::string FloatToText(float value);
// White space (space, tab, line feed, vertical tab, form feed, carriage return) off both ends.
void TrimString(std::string& s);
// A to Z become a to z; other characters stay.
void ToLowerString(std::string& s);
// Appends the trimmed pieces between separators; empty pieces are kept, and a separator in the
// first position belongs to the first piece. An empty s appends nothing.
void SplitString(const std::string& s, std::vector<std::string>& out, char separator);
// name(args) split at the last '(' and the last ')'; an output not found keeps the caller's
// value. Both outputs are trimmed.
void SplitNameAndArgs(const std::string& s, std::string& name, std::string& args);
// SplitNameAndArgs, then the arguments split at '|': "Fire(a|b | c)" gives Fire and a, b, c.
void ParseNameAndList(const std::string& s, std::string& name, std::vector<std::string>& list);
