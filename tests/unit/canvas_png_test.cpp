// The PNG writer of the tests' snapshots, the README's screenshot and the
// type sheet: the canvas in the exact colours of the window, read back with
// libpng.
#include "support/canvas_png.h"
#include "support/colour_table.h"
#include "support/headless_fixture.h"

#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using CanvasPng = KitTest;

TEST_F(CanvasPng, IsTheCanvasInTheExactColourTable) {
    for (int c = 0; c < 16; ++c) fillBox(c, c * 40, 0, c * 40 + 40, 480);
    const auto path = std::filesystem::temp_directory_path() /
                      ("kit_snapshot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(writeCanvasPng(path.string()));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    for (int c = 0; c < 16; ++c) {
        for (int y : {0, 239, 479}) {
            const png_byte* px = &rgb[(static_cast<std::size_t>(y) * 640 + c * 40 + 20) * 3];
            EXPECT_EQ(px[0], COLOURS[c].r) << "colour " << c;
            EXPECT_EQ(px[1], COLOURS[c].g) << "colour " << c;
            EXPECT_EQ(px[2], COLOURS[c].b) << "colour " << c;
        }
    }
}

}  // namespace
