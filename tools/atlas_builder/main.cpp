// atlas_builder: makes the game's pictures from the sources in assets/.
//
//   atlas_builder atlas <manifest.xml> <output folder> [--verbose]
//       every frame of the manifest on one page: <texture>.png and <plist> in the folder
//   atlas_builder image <drawing.svg> <width> <height> <output.png> [--supersample N]
//       one drawing as a plain image (the logo)
//
// Nothing here reads the clock or a random source: the same sources give the same bytes.
#include "atlas_builder/AtlasManifest.h"
#include "atlas_builder/AtlasPacker.h"
#include "atlas_builder/ColourVision.h"
#include "atlas_builder/Image.h"
#include "atlas_builder/PlistWriter.h"
#include "atlas_builder/SvgRasterizer.h"
#include "atlas_builder/TilePainter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using atlas::Image;

using colour_vision::Vision;

// How a tile's face looks, as mean luma per kind of vision.
using Looks = std::array<double, colour_vision::kVisions.size()>;

// Mean luma of the tile's face (the frame less kFaceInset on each side), for each kind of vision:
// what a greyscale screenshot of the board shows, and what it shows to a colour-blind player.
Looks faceLooks(const Image& image)
{
    Looks sums{};
    int count = 0;
    const int inset = colour_vision::kFaceInset;
    for (int y = inset; y < image.height() - inset; ++y) {
        for (int x = inset; x < image.width() - inset; ++x) {
            const uint8_t* p = image.pixel(x, y);
            const colour_vision::Rgb rgb = {double(p[0]), double(p[1]), double(p[2])};
            for (size_t v = 0; v < sums.size(); ++v) {
                sums[v] += colour_vision::seenLuma(rgb, colour_vision::kVisions[v]);
            }
            ++count;
        }
    }
    for (double& sum : sums) {
        sum = count > 0 ? sum / count : 0.0;
    }
    return sums;
}

// Mean Rec. 709 luma of the whole tile as it lies on a light board: the frame less its margin,
// bevel and motif included, the transparent corners showing white. A player sees this, and the
// overlays drawn over a tile in play (a glow, a drag ring) shrink the differences a little, so
// the tiles need some room beyond the gap of their faces.
double wholeTileLuma(const Image& image, int margin)
{
    double sum = 0.0;
    int count = 0;
    for (int y = margin; y < image.height() - margin; ++y) {
        for (int x = margin; x < image.width() - margin; ++x) {
            const uint8_t* p = image.pixel(x, y);
            const double alpha = p[3] / 255.0;
            const colour_vision::Rgb rgb = {p[0] * alpha + 255.0 * (1.0 - alpha),
                                            p[1] * alpha + 255.0 * (1.0 - alpha),
                                            p[2] * alpha + 255.0 * (1.0 - alpha)};
            sum += colour_vision::luma709(rgb);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// Every two coloured tiles' whole-tile lumas at least `gap` apart.
bool checkWholeTiles(const std::vector<std::pair<std::string, double>>& tiles, float gap)
{
    bool ok = true;
    for (size_t a = 0; a < tiles.size(); ++a) {
        for (size_t b = a + 1; b < tiles.size(); ++b) {
            const double apart = std::fabs(tiles[a].second - tiles[b].second);
            if (apart < gap) {
                std::fprintf(stderr,
                             "atlas: the whole tiles %s (%.1f) and %s (%.1f) are %.1f luma levels apart, "
                             "less than %.0f\n",
                             tiles[a].first.c_str(), tiles[a].second, tiles[b].first.c_str(), tiles[b].second,
                             apart, gap);
                ok = false;
            }
        }
    }
    return ok;
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "atlas: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

Image buildFrame(const atlas::FrameSpec& spec, const atlas::AtlasManifest& manifest)
{
    if (spec.tile) {
        return atlas::TilePainter(manifest.tileStyle).paint(*spec.tile);
    }
    const atlas::SvgRasterizer rasterizer(manifest.supersample);
    Image frame(spec.width, spec.height);
    for (const atlas::FrameLayer& layer : spec.layers) {
        const Image drawn = rasterizer.rasterize(layer.svgPath, spec.width, spec.height);
        if (drawn.empty()) {
            return Image();
        }
        if (layer.cut) {
            frame.cutOut(drawn);
        } else {
            frame.drawOver(drawn);
        }
    }
    return frame;
}

struct LookedAt
{
    std::string name;
    bool cell = false; // an empty cell: compared with the tiles, not with the other cells
    Looks looks{};
};

// Every two tiles, and every tile and empty cell, must lie `gap` luma levels apart in normal
// vision and `deficiencyGap` apart under each simulated deficiency.
bool checkTileLooks(const std::vector<LookedAt>& frames, float gap, float deficiencyGap)
{
    bool ok = true;
    for (auto a = frames.begin(); a != frames.end(); ++a) {
        for (auto b = std::next(a); b != frames.end(); ++b) {
            if (a->cell && b->cell) {
                continue;
            }
            for (size_t v = 0; v < colour_vision::kVisions.size(); ++v) {
                const Vision vision = colour_vision::kVisions[v];
                const double wanted = vision == Vision::Normal ? gap : deficiencyGap;
                const double apart = std::fabs(a->looks[v] - b->looks[v]);
                if (apart < wanted) {
                    std::fprintf(
                        stderr,
                        "atlas: %s (%.1f) and %s (%.1f) are %.1f luma levels apart in %s, less than %.0f\n",
                        a->name.c_str(), a->looks[v], b->name.c_str(), b->looks[v], apart,
                        colour_vision::visionName(vision), wanted);
                    ok = false;
                }
            }
        }
    }
    return ok;
}

int buildAtlas(const std::string& manifestPath, std::string outDir, bool verbose)
{
    atlas::AtlasManifest manifest;
    if (!manifest.load(manifestPath)) {
        return 1;
    }
    if (!outDir.empty() && outDir.back() != '/') {
        outDir += '/';
    }

    std::vector<Image> images;
    std::vector<atlas::PackedFrame> packed;
    std::vector<LookedAt> looked;
    std::vector<std::pair<std::string, double>> wholeTiles;
    for (const atlas::FrameSpec& spec : manifest.frames) {
        Image image = buildFrame(spec, manifest);
        if (image.empty()) {
            std::fprintf(stderr, "atlas: frame %s could not be made\n", spec.name.c_str());
            return 1;
        }
        // The greyed-out tiles keep their tile's luma and are not judged again.
        const bool judged =
            spec.tile && spec.tile->muted == 0.0f &&
            (spec.tile->kind == atlas::TileKind::Raised || spec.tile->kind == atlas::TileKind::Sunken);
        if (judged) {
            looked.push_back({spec.name, spec.tile->kind == atlas::TileKind::Sunken, faceLooks(image)});
            if (verbose) {
                const Looks& l = looked.back().looks;
                std::printf("%-24s luma %.1f, protanopia %.1f, deuteranopia %.1f, tritanopia %.1f\n",
                            spec.name.c_str(), l[0], l[1], l[2], l[3]);
            }
        }
        if (judged && spec.tile->kind == atlas::TileKind::Raised) {
            wholeTiles.emplace_back(
                spec.name, wholeTileLuma(image, static_cast<int>(std::lround(manifest.tileStyle.inset))));
            if (verbose) {
                std::printf("%-24s whole tile luma %.1f\n", spec.name.c_str(), wholeTiles.back().second);
            }
        }
        packed.push_back({spec.name, image.width(), image.height(), 0, 0});
        images.push_back(std::move(image));
    }
    if (manifest.tileLuminanceGap > 0.0f &&
        !checkTileLooks(looked, manifest.tileLuminanceGap, manifest.tileDeficiencyGap)) {
        return 1;
    }
    if (manifest.wholeTileGap > 0.0f && !checkWholeTiles(wholeTiles, manifest.wholeTileGap)) {
        return 1;
    }

    const atlas::AtlasPacker packer(manifest.pageWidth, manifest.extrude, manifest.gap);
    const int pageHeight = packer.pack(packed);
    if (pageHeight == 0) {
        std::fprintf(stderr, "atlas: the frames do not fit a page %d pixels wide\n", manifest.pageWidth);
        return 1;
    }
    Image page(manifest.pageWidth, pageHeight);
    for (size_t i = 0; i < packed.size(); ++i) {
        page.copyFrom(images[i], packed[i].x, packed[i].y);
    }
    for (const atlas::PackedFrame& frame : packed) {
        page.extrude(frame.x, frame.y, frame.width, frame.height, manifest.extrude);
    }
    // Colour only; the gap stays fully transparent.
    page.bleedColour(manifest.gap + 2);

    if (!page.savePng(outDir + manifest.textureFile)) {
        return 1;
    }
    // Each half-size pixel averages a 2 x 2 block (premultiplied, so edges keep their colour); the
    // frames keep their coordinates on the full page, halved by whoever draws from this one.
    if (!manifest.halfTextureFile.empty() && !page.downsample(2).savePng(outDir + manifest.halfTextureFile)) {
        return 1;
    }
    if (!writeText(outDir + manifest.plistFile,
                   atlas::PlistWriter::write(packed, manifest.textureFile, manifest.pageWidth, pageHeight,
                                             manifest.halfTextureFile))) {
        return 1;
    }
    if (verbose) {
        std::printf("page %dx%d, %zu frames\n", manifest.pageWidth, pageHeight, packed.size());
    }
    return 0;
}

int buildImage(const std::string& svg, int width, int height, const std::string& out, int supersample)
{
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "atlas: image size must be positive\n");
        return 1;
    }
    const Image image = atlas::SvgRasterizer(supersample).rasterize(svg, width, height);
    if (image.empty()) {
        return 1;
    }
    Image bled = image;
    bled.bleedColour(4);
    return bled.savePng(out) ? 0 : 1;
}

void usage()
{
    std::fprintf(
        stderr, "usage: atlas_builder atlas <manifest.xml> <output folder> [--verbose]\n"
                "       atlas_builder image <drawing.svg> <width> <height> <output.png> [--supersample N]\n");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "atlas") {
        return buildAtlas(args[1], args[2], args.size() > 3 && args[3] == "--verbose");
    }
    if (args.size() >= 5 && args[0] == "image") {
        int supersample = 3;
        if (args.size() >= 7 && args[5] == "--supersample") {
            supersample = std::atoi(args[6].c_str());
        }
        return buildImage(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), args[4],
                          supersample);
    }
    usage();
    return 2;
}
