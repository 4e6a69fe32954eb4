#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/render/ImageCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "render/PngDecode.h"
#include "support/EngineHarness.h"
#include "support/Pixels.h"
#include "support/ScratchResources.h"

using engine::Color4B;

namespace {

// One row of the table of PNG kinds. The colour type and bit depth go into the header unchanged,
// so they must be a pair that PNG permits; the name only labels a failure.
struct PngKind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    bool transparentEntry;  // a tRNS chunk (palette or single colour)
};

// A 7 x 5 picture of the given kind whose samples differ from pixel to pixel.
bool writePng(const std::string& path, const PngKind& k) {
    // More than four pixels each way, so none of the seven Adam7 passes is empty: the second
    // starts at column 4 and the third at row 4.
    const int w = 7, h = 5;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler is given to libpng, so a failed write jumps back to this point. The branch
    // then frees both structs, closes the file and reports false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, k.bitDepth, k.colorType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (k.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Sixteen entries are as many as a 4-bit index can reach, so one palette serves both
        // depths. Alpha climbs in steps of 17, from 0 at entry 0 to 255 at entry 15.
        png_color palette[16];
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i) {
            palette[i] = png_color{png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
            alpha[i] = png_byte(i * 17);
        }
        png_set_PLTE(png, info, palette, 16);
        if (k.transparentEntry) png_set_tRNS(png, info, alpha, 16, nullptr);
    } else if (k.transparentEntry) {
        // For RGB the transparent colour is (3, 6, 9). The row loop below writes just that colour
        // into the first pixel, otherwise the chunk might match nothing in the picture.
        png_color_16 key{};
        key.gray = 3;
        key.red = 3;
        key.green = 6;
        key.blue = 9;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int bytes = k.bitDepth == 16 ? 2 : 1;
    std::vector<png_byte> row(size_t(w) * channels * bytes + 8);
    // An interlaced file takes seven passes, others one. libpng wants the full rows again on each
    // pass and picks the pixels it needs, so a row's content must depend on x, y and c but not on
    // the pass.
    for (int pass = 0, passes = png_set_interlace_handling(png); pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < channels; ++c) {
                    // For x = 2, y = 1, c = 1 this gives 74 + 11 + 53 = 138. The differing factors
                    // make swapped channels, rows or columns show up as wrong values.
                    const int v = (x * 37 + y * 11 + c * 53) % 256;
                    if (k.colorType == PNG_COLOR_TYPE_PALETTE) {
                        row[x] = png_byte((x + y * w) % 16);
                    } else if (bytes == 2) {
                        // PNG stores 16-bit samples high byte first. The low byte is the
                        // complement, 138 being followed by 117, so a reader that keeps the wrong
                        // half gives a different colour.
                        row[(x * channels + c) * 2] = png_byte(v);
                        row[(x * channels + c) * 2 + 1] = png_byte(255 - v);
                    } else {
                        row[x * channels + c] = png_byte(v);
                    }
                }
            }
            if (k.transparentEntry && k.colorType == PNG_COLOR_TYPE_RGB) {
                row[0] = 3, row[1] = 6, row[2] = 9;  // the first pixel of each row is the transparent colour
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// The pitch counts bytes and may exceed the row's width, so the row is found in bytes before x
// steps in pixels. The surface must have 32 bits per pixel.
uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch)[x];
}

// Copies the frame row by row from the top and frees the surface that was read. The result is
// empty if the renderer gives no surface.
std::vector<uint32_t> pixelsOf(engine::Renderer& renderer) {
    SDL_Surface* s = renderer.readPixels();
    std::vector<uint32_t> px;
    if (!s) return px;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) px.push_back(pixelAt(s, x, y));
    SDL_FreeSurface(s);
    return px;
}

class ImageDecodeTest : public testsupport::EngineTest {
protected:
    testsupport::ScratchResources res;
};

// The header of a picture that declares w x h pixels, and barely anything
// after it: 69 bytes for a PNG.
std::string declaringPng(uint32_t w, uint32_t h) {
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(uint32_t(data.size())) + type + data + be32(crc(type + data));
    };
    const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string idat("\x78\x9c\x63\x60\x60\x60\x00\x00\x00\x04\x00\x01", 12);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) + chunk("IEND", "");
}

std::string declaringJpeg(uint16_t w, uint16_t h) {
    std::string j("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    j += std::string("\xff\xc0\x00\x11\x08", 5) + char(h >> 8) + char(h) + char(w >> 8) + char(w);
    j += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return j + std::string("\xff\xd9", 2);
}

// A grey PNG of w x h pixels, written whole.
bool writeGreyPng(const std::string& path, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w), 128);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// A picture that declares more than any of ours is no picture, whichever
// way it comes (a resource, a download, a JPEG head image), and costs
// nothing: its pixels are never allocated.
TEST_F(ImageDecodeTest, APictureDeclaringAHugeSizeIsNoPicture) {
    const std::string png = declaringPng(20000, 20000);
    EXPECT_EQ(png.size(), 69u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"huge.png", png},
        {"widest.png", declaringPng(65535, 65535)},
        {"tall.png", declaringPng(1, 4097)},
        {"head.jpg", declaringJpeg(65535, 65535)},
        {"wide.jpg", declaringJpeg(4097, 16)},
        {"disguised.jpg", png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = res.root() + c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(engine::decodePngFile(path), nullptr);
        EXPECT_EQ(engine::Sprite::create(c.name), nullptr);  // a resource of ours
        EXPECT_EQ(engine::Sprite::create(path), nullptr);    // a download
    }
    // At the bound a picture is still whole; a JPEG head image still loads.
    ASSERT_TRUE(writeGreyPng(res.root() + "edge.png", 4096, 2));
    engine::Sprite* edge = engine::Sprite::create(res.root() + "edge.png");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getTexture()->getPixelsWide(), 4096);
    ASSERT_TRUE(writeGreyPng(res.root() + "over.png", 4097, 2));
    EXPECT_EQ(engine::Sprite::create(res.root() + "over.png"), nullptr);
    SDL_Surface* head = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(head, nullptr, SDL_MapRGB(head->format, 200, 40, 40));
    ASSERT_EQ(IMG_SaveJPG(head, (res.root() + "user_head_image.jpg").c_str(), 90), 0);
    SDL_FreeSurface(head);
    engine::Sprite* jpeg = engine::Sprite::create(res.root() + "user_head_image.jpg");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(jpeg->getTexture()->getPixelsHigh(), 48);
}

// Our reader gives what SDL_image gives for every kind of PNG, straight into ARGB.
TEST_F(ImageDecodeTest, EveryKindOfPngDecodesAsSdlImageDecodesIt) {
    const PngKind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"16-bit rgba", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"interlaced rgba", PNG_COLOR_TYPE_RGBA, 8, true, false},
    };
    for (const PngKind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string path = res.root() + "kind.png";
        ASSERT_TRUE(writePng(path, k));
        SDL_Surface* ours = engine::decodePngFile(path);
        // Converted to the format our reader promises, so that the two surfaces can be compared as
        // plain 32-bit words.
        SDL_Surface* theirs = SDL_ConvertSurfaceFormat(IMG_Load(path.c_str()), SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        // Format and size are asserted before the loop because it reads four bytes per pixel and
        // uses our coordinates in both surfaces.
        ASSERT_EQ(ours->format->format, static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888));
        ASSERT_EQ(ours->w, theirs->w);
        ASSERT_EQ(ours->h, theirs->h);
        int differing = 0;
        for (int y = 0; y < ours->h; ++y)
            for (int x = 0; x < ours->w; ++x) differing += pixelAt(ours, x, y) != pixelAt(theirs, x, y);
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
}

TEST_F(ImageDecodeTest, ABrokenOrCutFileIsNoPicture) {
    const std::string whole = res.image("whole.png", 40, 30, Color4B(10, 200, 30, 255));
    std::ifstream in(whole, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = res.root() + "cut.png";
    // The temporary stream is closed at the end of the statement, so the half file is complete on
    // disk before it is decoded.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string download = res.root() + "download.png";
    std::ofstream(download, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string garbage = res.root() + "garbage.png";
    std::ofstream(garbage, std::ios::binary) << "not a picture at all, only words";
    // The reader itself refuses a cut file outright; the size that survives further down is the
    // cache's doing.
    EXPECT_EQ(engine::decodePngFile(cut), nullptr);
    EXPECT_EQ(engine::decodePngFile(garbage), nullptr);
    EXPECT_EQ(engine::decodePngFile(res.root() + "missing.png"), nullptr);

    auto* images = engine::ImageCache::getInstance();
    // Not a PNG at all: no picture, as before.
    EXPECT_EQ(images->addImage("garbage.png"), nullptr);
    // A picture of ours that breaks off after its header keeps its size and shows nothing.
    engine::Texture* broken = images->addImage("cut.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getPixelsWide(), 40);
    EXPECT_EQ(broken->getPixelsHigh(), 30);
    EXPECT_EQ(broken->getPixel(20, 15), Color4B(0, 0, 0, 0));
    EXPECT_FALSE(broken->isOpaque());
    // A file given by its full path (a download) is checked whole before it counts.
    EXPECT_EQ(images->addImage(download), nullptr);
}

// Pictures decode on other threads, but whoever asks for their pixels, and
// every renderer that does not hold frames, sees them whole.
TEST_F(ImageDecodeTest, PicturesDecodedElsewhereAreWholeWhenDrawnOrRead) {
    auto* scene = engine::Scene::create();
    testsupport::show(scene);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "pic" + std::to_string(i) + ".png";
        // The red value is 40 times the index, 0 to 200, so each picture can be told from its
        // neighbours when the frame is sampled.
        res.image(name, 300, 200, Color4B(uint8_t(40 * i), 90, 200, 255));
        auto* sprite = engine::Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        // The size is asked for before anything has been drawn, so it must be known without
        // waiting for a frame.
        EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 300);
        sprite->setPosition(100 + 100 * i, 200 + 200 * i);
        scene->addChild(sprite);
    }
    const testsupport::PixelImage img = testsupport::PixelImage::renderRunningScene();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(img.atPoint(100 + 100 * i, 200 + 200 * i), Color4B(uint8_t(40 * i), 90, 200, 255)) << i;
    EXPECT_TRUE(engine::ImageCache::getInstance()->addImage("pic5.png")->isOpaque());
}

}  // namespace

namespace {

// A screen's renderer draws from its own copies; the decoded picture behind
// them goes after a while and comes back whenever it is needed again.
TEST_F(ImageDecodeTest, DecodedPixelsGoWhenOnlyCopiesAreDrawnAndComeBackWhenNeeded) {
    auto* scene = engine::Scene::create();
    testsupport::show(scene);
    res.image("panel.png", 300, 200, Color4B(200, 120, 40, 255));
    auto* sprite = engine::Sprite::create("panel.png");
    sprite->setPosition(384, 832);
    scene->addChild(sprite);
    auto* images = engine::ImageCache::getInstance();
    // Accepts each texture it is asked about, so only the cache's own conditions decide what is
    // released.
    const auto always = [](const engine::Texture&) { return true; };

    auto renderer = engine::Renderer::createOffscreen(540, 1170);
    renderer->setHoldsFramesWhileDecoding(true);
    // Frames as a display gives them, until the picture shows.
    const auto untilDrawn = [&] {
        // With a sleep of a millisecond per try this waits two seconds or more, then returns
        // false, so a picture that does not arrive fails the assertion instead of hanging the
        // test.
        for (int i = 0; i < 2000; ++i) {
            renderer->render(scene);
            if (renderer->drewLastFrame()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    ASSERT_TRUE(untilDrawn());
    // Many unchanged frames let the renderer give up the decoded pixels by itself. The release
    // call below therefore finds 0 left, where the later ones find 1.
    for (int i = 0; i < 130; ++i) renderer->render(scene);
    ASSERT_TRUE(renderer->drewLastFrame());
    EXPECT_EQ(images->releaseIdlePixels(always), 0u) << "the renderer let them go already";
    // Read back, drawn at a new size, drawn by a renderer that waits: all whole.
    EXPECT_EQ(sprite->getTexture()->getPixel(10, 10), Color4B(200, 120, 40, 255));
    EXPECT_EQ(images->releaseIdlePixels(always), 1u);
    // The pixels have just been released and the new scale needs a copy of another size, so the
    // picture must be decoded again before this frame can be drawn.
    sprite->setScale(1.7f);
    ASSERT_TRUE(untilDrawn());
    auto fresh = engine::Renderer::createOffscreen(540, 1170);
    // Released once more so that the new renderer starts without decoded pixels. It was not told
    // to hold frames, so its single render has to wait for the picture and show it whole.
    EXPECT_EQ(images->releaseIdlePixels(always), 1u);
    fresh->render(scene);
    EXPECT_TRUE(pixelsOf(*renderer) == pixelsOf(*fresh));
}

}  // namespace
