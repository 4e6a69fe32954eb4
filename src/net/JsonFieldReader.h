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
    // exhaust the stack; text that is not UTF-8 is no JSON, so it never
    // reaches the store or a label.
    static constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

    // One answer, parsed in place in a copy of its text (its strings then
    // need no copying of their own). Like the text itself, it ends at the
    // first NUL byte.
    class Answer {
    public:
        explicit Answer(std::string text) : buffer_(std::move(text)) {
            // The encoding check takes a sequence's continuation bytes before
            // it looks at them, also past the terminating NUL of a text cut
            // inside a character: spare NULs keep it in the buffer.
            buffer_.append(kSpareNuls, '\0');
            doc_.ParseInsitu<kParseFlags>(&buffer_[0]);
            if (!doc_.HasParseError() && doc_.IsObject()) top_ = &doc_;
        }
        Answer(const Answer&) = delete;
        Answer& operator=(const Answer&) = delete;

        // The top-level object, or null when there is none.
        const rapidjson::Value* top() const { return top_; }

    private:
        static constexpr size_t kSpareNuls = 3;  // the longest UTF-8 sequence's tail
        std::string buffer_;
        rapidjson::Document doc_;
        const rapidjson::Value* top_ = nullptr;
    };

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

    // Texts that are shown are cut to what their place can show, so a
    // hostile or broken answer cannot make a label cost gigabytes: names and
    // dates to kNameChars characters, messages to kMessageChars. 0: whole.
    static constexpr size_t kNameChars = 64;
    static constexpr size_t kMessageChars = 500;

    static bool readString(const rapidjson::Value* object, const char* name, std::string& out,
                           size_t maxChars = 0) {
        const rapidjson::Value* v = member(object, name);
        if (!v || !v->IsString()) return false;
        assignText(*v, out, maxChars);
        return true;
    }

    // An array with at least one element.
    static const rapidjson::Value* nonEmptyArray(const rapidjson::Value* object, const char* name) {
        const rapidjson::Value* v = member(object, name);
        return v && v->IsArray() && !v->Empty() ? v : nullptr;
    }

    // One record field: its key, and the int or string member it fills.
    template <class Record>
    struct Field {
        const char* name;
        size_t length;
        int Record::*integer;
        std::string Record::*text;
        size_t maxChars;  // of a shown text; 0: whole
    };

    template <class Record>
    static constexpr Field<Record> intField(const char* name, int Record::*member) {
        return {name, std::char_traits<char>::length(name), member, nullptr, 0};
    }
    template <class Record>
    static constexpr Field<Record> textField(const char* name, std::string Record::*member) {
        return {name, std::char_traits<char>::length(name), nullptr, member, 0};
    }
    // A text that a screen shows, cut to maxChars characters.
    template <class Record>
    static constexpr Field<Record> shownField(const char* name, std::string Record::*member, size_t maxChars) {
        return {name, std::char_traits<char>::length(name), nullptr, member, maxChars};
    }

    // The elements of one list mostly spell their keys in the same order, so
    // the field found at each member position is tried first for the next one.
    struct KeyOrder {
        uint8_t fieldAt[64];
        KeyOrder() { std::memset(fieldAt, 0xff, sizeof fieldAt); }
    };

    // Fills a record from one object in a single pass over its members; an
    // element that is not an object leaves the record empty. The result says
    // whether the element was a record as sent: an object in which every key
    // of a field that counts holds its kind of value (or null).
    template <class Record, size_t N>
    static bool readRecord(const rapidjson::Value& element, const Field<Record> (&fields)[N], Record& out) {
        KeyOrder order;
        return readRecord(element, fields, out, order);
    }

    template <class Record, size_t N>
    static bool readRecord(const rapidjson::Value& element, const Field<Record> (&fields)[N], Record& out,
                           KeyOrder& order) {
        static_assert(N <= 64, "one bit per field");
        if (!element.IsObject()) return false;
        bool wellTyped = true;
        uint64_t seen = 0;
        const uint64_t all = N == 64 ? ~uint64_t(0) : (uint64_t(1) << N) - 1;
        size_t position = 0;
        for (auto m = element.MemberBegin(); m != element.MemberEnd() && seen != all; ++m, ++position) {
            const char* key = m->name.GetString();
            const size_t keyLength = m->name.GetStringLength();
            auto matches = [&](size_t i) {
                return fields[i].length == keyLength && std::memcmp(key, fields[i].name, keyLength) == 0;
            };
            size_t found = N;
            const size_t guess = position < 64 ? order.fieldAt[position] : N;
            if (guess < N && matches(guess)) {
                found = guess;
            } else {
                for (size_t i = 0; i < N; ++i) {
                    if (matches(i)) {
                        found = i;
                        break;
                    }
                }
                if (position < 64 && found < N) order.fieldAt[position] = static_cast<uint8_t>(found);
            }
            if (found == N) continue;
            const uint64_t bit = uint64_t(1) << found;
            if (seen & bit) continue;
            seen |= bit;
            const rapidjson::Value& v = m->value;
            if (fields[found].integer) {
                if (v.IsInt())
                    out.*(fields[found].integer) = v.GetInt();
                else if (!v.IsNull())
                    wellTyped = false;
            } else if (v.IsString()) {
                assignText(v, out.*(fields[found].text), fields[found].maxChars);
            } else if (!v.IsNull()) {
                wellTyped = false;
            }
        }
        return wellTyped;
    }

    static void assignText(const rapidjson::Value& v, std::string& out, size_t maxChars = 0) {
        const char* s = v.GetString();
        size_t n = v.GetStringLength();
        if (const void* nul = std::memchr(s, '\0', n)) n = static_cast<const char*>(nul) - s;
        if (maxChars > 0 && n > maxChars) n = characterPrefix(s, n, maxChars);
        out.assign(s, n);
    }

    // Bytes of the first maxChars UTF-8 characters; never ends inside one.
    static size_t characterPrefix(const char* s, size_t n, size_t maxChars) {
        size_t chars = 0;
        for (size_t i = 0; i < n; ++i) {
            if ((static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) continue;  // inside a character
            if (chars == maxChars) return i;
            ++chars;
        }
        return n;
    }
};
