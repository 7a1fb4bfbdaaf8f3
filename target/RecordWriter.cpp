/*
 * Passes the description to the base handler and keeps the output stream.
 */
#include "target/RecordWriter.h"

RecordWriter::RecordWriter(XmlDocument fileDescription, std::FILE* output)
    : RecordHandler(std::move(fileDescription)), output_(output) {}

std::int32_t RecordWriter::writeRecord(XmlNode) { return 1; }
