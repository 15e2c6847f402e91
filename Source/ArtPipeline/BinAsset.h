// The base of the three model chunk readers (mesh, skeleton, animation).
#pragma once

class ByteReader;

class BinAsset {
public:
    virtual ~BinAsset() = default;
    // Reads the chunk body at the reader's position and consumes exactly that body. False when
    // the body is malformed; the reader has then logged why.
    [[nodiscard]] virtual bool Read(ByteReader& reader) = 0;
    // Runs right after a successful Read.
    virtual void PostLoad() {}
};
