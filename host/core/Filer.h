#pragma once

#include <functional>
#include <string>

namespace tarvo {

class TStream;

// What a persistent object sees of the form-file reader or writer when it
// defines data of its own (TPersistent::DefineProperties).
class TFiler {
public:
    using TStreamProc = std::function<void(TStream& stream)>;

    virtual ~TFiler() = default;

    // A named property held as raw bytes. The reader calls readData with a
    // stream over the stored bytes; the writer calls writeData with a stream
    // to fill, and only when hasData is true.
    virtual void DefineBinaryProperty(const std::string& name, TStreamProc readData,
        TStreamProc writeData, bool hasData)
        = 0;
};

} // namespace tarvo
