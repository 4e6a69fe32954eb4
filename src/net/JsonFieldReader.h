#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <cstring>
#include <string>

// Reading the backend's JSON by the game's rules: a key counts only when it is
// present with the expected kind of value (an integer is a number that reads
// as a signed 32-bit int, a string is a JSON string, taken up to its first
// NUL); when a key appears twice the first one decides; text that is not JSON
// reads as an object without keys.
class JsonFieldReader {
public:
    // Strict JSON, parsed without recursion so that deep nesting cannot
    // exhaust the stack.
    static constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

    // The top-level object of the parsed text, or null when there is none.
    static const rapidjson::Value* topObject(rapidjson::Document& doc, const std::string& text) {
        doc.Parse<kParseFlags>(text.c_str());
        if (doc.HasParseError() || !doc.IsObject()) return nullptr;
        return &doc;
    }

    static const rapidjson::Value* member(const rapidjson::Value* object, const char* name) {
        if (!object || !object->IsObject()) return nullptr;
        auto it = object->FindMember(name);
        return it == object->MemberEnd() ? nullptr : &it->value;
    }

    static bool readInt(const rapidjson::Value* object, const char* name, int& out) {
        const rapidjson::Value* v = member(object, name);
        if (!v || !v->IsInt()) return false;
        out = v->GetInt();
        return true;
    }

    static bool readString(const rapidjson::Value* object, const char* name, std::string& out) {
        const rapidjson::Value* v = member(object, name);
        if (!v || !v->IsString()) return false;
        out = textOf(*v);
        return true;
    }

    // An array with at least one element.
    static const rapidjson::Value* nonEmptyArray(const rapidjson::Value* object, const char* name) {
        const rapidjson::Value* v = member(object, name);
        return v && v->IsArray() && !v->Empty() ? v : nullptr;
    }

    static std::string textOf(const rapidjson::Value& v) {
        const char* s = v.GetString();
        size_t n = v.GetStringLength();
        const void* nul = std::memchr(s, '\0', n);
        return std::string(s, nul ? static_cast<const char*>(nul) - s : n);
    }

    // One record field: its key, and the int or string member it fills.
    template <class Record>
    struct Field {
        const char* name;
        int Record::*integer;
        std::string Record::*text;
    };

    template <class Record>
    static constexpr Field<Record> intField(const char* name, int Record::*member) {
        return {name, member, nullptr};
    }
    template <class Record>
    static constexpr Field<Record> textField(const char* name, std::string Record::*member) {
        return {name, nullptr, member};
    }

    // Fills a record from one object in a single pass over its members; an
    // element that is not an object leaves the record empty.
    template <class Record, size_t N>
    static void readRecord(const rapidjson::Value& element, const Field<Record> (&fields)[N], Record& out) {
        static_assert(N <= 64, "one bit per field");
        if (!element.IsObject()) return;
        uint64_t seen = 0;
        const uint64_t all = N == 64 ? ~uint64_t(0) : (uint64_t(1) << N) - 1;
        for (auto m = element.MemberBegin(); m != element.MemberEnd() && seen != all; ++m) {
            const char* key = m->name.GetString();
            const size_t keyLength = m->name.GetStringLength();
            for (size_t i = 0; i < N; ++i) {
                const char* name = fields[i].name;
                if (key[0] != name[0] || std::strlen(name) != keyLength || std::memcmp(key, name, keyLength))
                    continue;
                const uint64_t bit = uint64_t(1) << i;
                if (seen & bit) break;
                seen |= bit;
                const rapidjson::Value& v = m->value;
                if (fields[i].integer) {
                    if (v.IsInt()) out.*(fields[i].integer) = v.GetInt();
                } else if (v.IsString()) {
                    out.*(fields[i].text) = textOf(v);
                }
                break;
            }
        }
    }
};
