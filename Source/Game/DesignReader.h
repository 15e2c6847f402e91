// Internal to the design loader: typed reads of one block of the merged design file, and the
// assertion that names the file, the block, the key and its value when the data is malformed.
#pragma once

#include <string>
#include <vector>

class Design;
class EntityDef;
class TextSerializer;

class BlockReader {
public:
    BlockReader(Design& design, TextSerializer& file, int block);

    const std::string& GetName() const { return m_name; }
    Design& GetDesign() const { return m_design; }
    TextSerializer& GetFile() const { return m_file; }
    int GetBlock() const { return m_block; }

    // Keys are lower case. Missing keys give def; numbers read as atoi/atof do.
    std::string String(const char* key, const std::string& def = std::string()) const;
    int Int(const char* key, int def) const;
    float Float(const char* key, float def) const;
    bool Bool(const char* key, bool def) const;
    // As Float, but a value that is no finite number (inf, nan, beyond float range) stops the
    // load with the design assertion; def when it returns under a debugger.
    float FiniteFloat(const char* key, float def) const;
    // The value split at separator; false (out untouched) when missing or empty.
    bool List(const char* key, std::vector<std::string>& out, char separator = ',') const;
    // The entity definition the key names, among those made so far; null when the value is
    // empty or names none.
    EntityDef* Entity(const char* key) const;

    // Reports malformed data through the assertion handler: the expression text, the source
    // file, the block, the key with its value and an optional detail. Returns only under a
    // debugger.
    void Fail(const char* key, const char* expression, const char* codeFile, int codeLine,
              const std::string& detail = std::string()) const;

private:
    Design& m_design;
    TextSerializer& m_file;
    int m_block;
    std::string m_name;
};

// Assertion on design data: the message names the file, block and key as well.
#define DESIGN_ASSERT(reader, key, e)                                                           \
    do {                                                                                        \
        if (!(e))                                                                               \
            (reader).Fail((key), #e, __FILE__, __LINE__);                                       \
    } while (0)

// Unconditional failure with a given expression text and detail.
#define DESIGN_FAIL(reader, key, text, detail) (reader).Fail((key), (text), __FILE__, __LINE__, (detail))

// Float and int of one piece of a list, with atof/atoi semantics; ints outside the int range
// clamp to its ends.
float PieceToFloat(const std::string& piece);
int PieceToInt(const std::string& piece);
