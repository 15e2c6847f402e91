// Typed block reads and the design-data assertion.
#include "Game/DesignReader.h"

#include "Base/Assert.h"
#include "Base/TextSerializer.h"
#include "Game/Design.h"

#include <cmath>
#include <cstdlib>

// Gives typed access to one block, passing its index to the serializer on each read, and turns
// malformed data into an assertion that names where it came from. The reader holds references, so
// the design and the file must outlive it, and the block index must stay valid.
BlockReader::BlockReader(Design& design, TextSerializer& file, int block)
    : m_design(design), m_file(file), m_block(block), m_name(file.GetSectionName(block)) {}

std::string BlockReader::String(const char* key, const std::string& def) const {
    return m_file.ReadString(m_block, key, def);
}

int BlockReader::Int(const char* key, int def) const {
    return m_file.ReadInt(m_block, key, def);
}

float BlockReader::Float(const char* key, float def) const {
    return m_file.ReadFloat(m_block, key, def);
}

float BlockReader::FiniteFloat(const char* key, float def) const {
    const float value = Float(key, def);
    // The default is tested too, so a non-finite one fails even when the key is missing.
    if (std::isfinite(value))
        return value;
    Fail(key, "std::isfinite(value)", __FILE__, __LINE__, "a finite number");
    return def;
}

bool BlockReader::Bool(const char* key, bool def) const {
    return m_file.ReadBool(m_block, key, def);
}

bool BlockReader::List(const char* key, std::vector<std::string>& out, char separator) const {
    return m_file.ReadList(m_block, key, out, separator);
}

// During the first pass this misses entities whose block comes later, so such references belong in
// a link function.
EntityDef* BlockReader::Entity(const char* key) const {
    const std::string value = String(key);
    if (value.empty())
        return nullptr;
    return m_design.GetEntityDef(value);
}

// A scale of nan in block Crate reads: std::isfinite(value) [design.txt, block "Crate", key scale
// = "nan": a finite number]. A null key leaves out the key part.
void BlockReader::Fail(const char* key, const char* expression, const char* codeFile, int codeLine,
                       const std::string& detail) const {
    std::string text = expression;
    text += " [";
    text += m_design.DescribeSource(m_name);
    text += ", block \"" + m_name + "\"";
    if (key) {
        text += ", key ";
        text += key;
        text += " = \"" + String(key) + "\"";
    }
    if (!detail.empty())
        text += ": " + detail;
    text += "]";
    if (AssertFailed(text.c_str(), codeFile, codeLine))
        BreakIntoDebuggerAfterAssert();
}

float PieceToFloat(const std::string& piece) {
    return static_cast<float>(std::atof(piece.c_str()));
}

int PieceToInt(const std::string& piece) {
    // Clamped, not wrapped ("4294967296" would give 0, a valid slot), so such values stay out
    // of every range check.
    return TextToInt(piece);
}
