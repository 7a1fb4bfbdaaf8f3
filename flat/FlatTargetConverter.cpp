#include "flat/FlatTargetConverter.h"

#include <memory>

namespace {
// Hands the buffered records of a document to the output stream on every way out
// of processDocument, a COM error included, so that what was written stays written.
class FlushOnExit {
public:
    explicit FlushOnExit(FlatRecordWriter& writer) : writer_(writer) {}
    ~FlushOnExit() {
        if (!done_) (void)writer_.flush();
    }
    FlushOnExit(const FlushOnExit&) = delete;
    FlushOnExit& operator=(const FlushOnExit&) = delete;
    [[nodiscard]] std::int32_t flush() {
        done_ = true;
        return writer_.flush();
    }

private:
    FlatRecordWriter& writer_;
    bool done_ = false;
};
}  // namespace

FlatTargetConverter::FlatTargetConverter(const std::string& descriptionPath, std::FILE* output)
    : TargetConverter(descriptionPath) {
    auto writer = std::make_unique<FlatRecordWriter>(fileDescription_.document(), output);
    writer_ = writer.get();
    recordWriter_ = std::move(writer);
}

FlatTargetConverter::~FlatTargetConverter() = default;

std::int32_t FlatTargetConverter::processDocument(const XmlDocument& document) {
    if (checkRootElement(document) != 0) return 1;
    FlushOnExit guard(*writer_);
    const std::int32_t status = processGroup(document.documentElement(), fileDescription_.grammar());
    const std::int32_t flushed = guard.flush();
    return status != 0 ? status : flushed;
}
