/*
 * Assembles JSON text in memory through chained calls: each one forwards to a rapidjson Writer,
 * which appends to one StringBuffer, and text() copies out what has been written so far. Callers
 * must close what they open and give a key before each value inside an object, since the methods
 * here add no checks of their own.
 */
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

namespace devserver {

// Builds one JSON answer. Texts go out as UTF-8, unescaped beyond what JSON needs.
class JsonWriter {
public:
    JsonWriter() : writer_(buffer_) {}

    JsonWriter& beginObject() {
        writer_.StartObject();
        return *this;
    }
    JsonWriter& endObject() {
        writer_.EndObject();
        return *this;
    }
    JsonWriter& beginArray() {
        writer_.StartArray();
        return *this;
    }
    JsonWriter& endArray() {
        writer_.EndArray();
        return *this;
    }
    JsonWriter& key(const char* name) {
        writer_.Key(name);
        return *this;
    }
    JsonWriter& value(const std::string& text) {
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return *this;
    }
    JsonWriter& value(int64_t number) {
        writer_.Int64(number);
        return *this;
    }
    JsonWriter& field(const char* name, const std::string& text) { return key(name).value(text); }
    JsonWriter& field(const char* name, const char* text) { return key(name).value(std::string(text)); }
    JsonWriter& field(const char* name, int64_t number) { return key(name).value(number); }
    // An int matches this overload exactly; without it a literal 0 would fit both the pointer and
    // the int64_t overload.
    JsonWriter& field(const char* name, int number) { return key(name).value(static_cast<int64_t>(number)); }
    rapidjson::Writer<rapidjson::StringBuffer>& raw() { return writer_; }
    std::string text() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }

private:
    // Must stay declared before writer_, which is constructed on it.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

}  // namespace devserver
