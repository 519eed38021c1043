/*
 * Reads the XML description of a texture atlas into page settings and one list of frames to draw.
 * The manifest gives drawn frames directly and can point to a separate tile table, whose entries
 * are appended to the same list. Checks that concern the whole list run last, once both sources
 * have been read. Problems are reported on stderr and end the load with false, leaving the
 * manifest partly filled, so its contents count only after true.
 */
#include "atlas_builder/AtlasManifest.h"

#include <tinyxml2.h>

#include <cstdio>
#include <set>

namespace atlas {

namespace {

// Keeps the trailing slash so a file name can be appended directly: "art/atlas.xml" gives "art/",
// and a bare "atlas.xml" gives "./".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Scales each hex pair to 0..1, so "#ff8000" gives 1, about 0.502 and 0. A null text fails like a
// malformed one, which lets callers pass a missing attribute straight in; out is written only on
// success.
bool parseColour(const char* text, std::array<float, 3>& out)
{
    unsigned int r = 0;
    unsigned int g = 0;
    unsigned int b = 0;
    if (text == nullptr || std::sscanf(text, "#%02x%02x%02x", &r, &g, &b) != 3) {
        return false;
    }
    out = {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
    return true;
}

// Appends one frame per recognised element to manifest.frames, plus a muted copy for some tiles.
// Frames added before an error stay in the list.
bool loadTiles(const std::string& path, AtlasManifest& manifest)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr) {
        std::fprintf(stderr, "atlas: cannot read the tile table %s\n", path.c_str());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // A reference, so the values land in the manifest; an attribute that is absent keeps the value
    // already there.
    TileStyle& style = manifest.tileStyle;
    style.size = root->IntAttribute("size", style.size);
    style.inset = root->FloatAttribute("inset", style.inset);
    style.radius = root->FloatAttribute("radius", style.radius);
    style.bevel = root->FloatAttribute("bevel", style.bevel);
    style.light = root->FloatAttribute("light", style.light);
    style.shade = root->FloatAttribute("shade", style.shade);
    style.rim = root->FloatAttribute("rim", style.rim);
    const float mutedBy = root->FloatAttribute("muted", 0.0f);
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        const std::string kind = e->Name();
        // Other elements are skipped without an error. This filter also lets the kind selection
        // below treat whatever is left as a glow.
        if (kind != "tile" && kind != "cell" && kind != "outline" && kind != "ring" && kind != "glow") {
            continue;
        }
        TileSpec tile;
        tile.name = e->Attribute("name") ? e->Attribute("name") : "";
        tile.kind = kind == "tile"      ? TileKind::Raised
                    : kind == "cell"    ? TileKind::Sunken
                    : kind == "outline" ? TileKind::Outline
                    : kind == "ring"    ? TileKind::Ring
                                        : TileKind::Glow;
        tile.pattern = e->Attribute("pattern") ? e->Attribute("pattern") : "";
        tile.tone = e->FloatAttribute("tone", 0.0f);
        tile.wash = e->FloatAttribute("wash", 0.0f);
        // The halo is optional, but one that is present must parse; the name and colour below are
        // required.
        if (e->Attribute("halo") && !parseColour(e->Attribute("halo"), tile.halo)) {
            std::fprintf(stderr, "atlas: %s: the halo of %s is not a colour #rrggbb (line %d)\n",
                         path.c_str(), e->Attribute("name") ? e->Attribute("name") : "?", e->GetLineNum());
            return false;
        }
        if (tile.name.empty() || !parseColour(e->Attribute("colour"), tile.colour)) {
            std::fprintf(stderr, "atlas: %s: a %s needs a name and a colour #rrggbb (line %d)\n",
                         path.c_str(), kind.c_str(), e->GetLineNum());
            return false;
        }
        if (!TilePainter::knowsPattern(tile.pattern)) {
            std::fprintf(stderr, "atlas: %s: unknown pattern '%s' for %s\n", path.c_str(),
                         tile.pattern.c_str(), tile.name.c_str());
            return false;
        }
        FrameSpec frame;
        frame.name = tile.name;
        frame.width = style.size;
        frame.height = style.size;
        frame.tile = tile;
        manifest.frames.push_back(frame);
        // Each coloured tile also comes greyed out, as "<name>_muted.png".
        const size_t dot = tile.name.rfind(".png");
        // Only raised tiles get the copy, and a missing or zero "muted" turns it off. The frame is
        // changed after the normal one was pushed, so the two share everything but the name and
        // the muted amount.
        if (tile.kind == TileKind::Raised && mutedBy > 0.0f && dot != std::string::npos) {
            frame.name = tile.name.substr(0, dot) + "_muted.png";
            frame.tile->name = frame.name;
            frame.tile->muted = mutedBy;
            manifest.frames.push_back(frame);
        }
    }
    return true;
}

} // namespace

// Expects a fresh manifest: frames are appended without clearing, so loading the same file twice
// into one object fails on duplicate names.
bool AtlasManifest::load(const std::string& path)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr) {
        std::fprintf(stderr, "atlas: cannot read the manifest %s: %s\n", path.c_str(), doc.ErrorStr());
        return false;
    }
    // Drawings and the tile table are found relative to the manifest's folder, not the working
    // directory.
    const std::string base = folderOf(path);
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root->Attribute("texture")) {
        textureFile = root->Attribute("texture");
    }
    if (root->Attribute("plist")) {
        plistFile = root->Attribute("plist");
    }
    if (root->Attribute("halfTexture")) {
        halfTextureFile = root->Attribute("halfTexture");
    }
    pageWidth = root->IntAttribute("width", pageWidth);
    gap = root->IntAttribute("gap", gap);
    extrude = root->IntAttribute("extrude", extrude);
    supersample = root->IntAttribute("supersample", supersample);

    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        const std::string kind = e->Name();
        if (kind == "tiles") {
            tileLuminanceGap = e->FloatAttribute("distinctLuminance", 0.0f);
            tileDeficiencyGap = e->FloatAttribute("distinctUnderColourBlindness", 0.0f);
            wholeTileGap = e->FloatAttribute("distinctWholeTiles", 0.0f);
            // Tile frames enter the list where this element stands among the other frames.
            if (!e->Attribute("file") || !loadTiles(base + e->Attribute("file"), *this)) {
                return false;
            }
            continue;
        }
        if (kind != "frame") {
            continue;
        }
        FrameSpec frame;
        frame.name = e->Attribute("name") ? e->Attribute("name") : "";
        frame.width = e->IntAttribute("width", 0);
        frame.height = e->IntAttribute("height", 0);
        // A drawing named on the frame itself becomes the first layer, ahead of the child
        // elements, which follow in file order. The flag is true for a cut.
        if (e->Attribute("svg")) {
            frame.layers.push_back({base + e->Attribute("svg"), false});
        }
        for (const tinyxml2::XMLElement* l = e->FirstChildElement(); l != nullptr;
             l = l->NextSiblingElement()) {
            const std::string layer = l->Name();
            if ((layer == "draw" || layer == "cut") && l->Attribute("svg")) {
                frame.layers.push_back({base + l->Attribute("svg"), layer == "cut"});
            }
        }
        // A missing width or height was read as 0 and is caught here.
        if (frame.name.empty() || frame.width <= 0 || frame.height <= 0 || frame.layers.empty()) {
            std::fprintf(stderr, "atlas: %s: frame on line %d needs a name, a size and a drawing\n",
                         path.c_str(), e->GetLineNum());
            return false;
        }
        frames.push_back(frame);
    }

    // Runs after the loop so that it also covers tile frames and their muted copies, whose names
    // could clash with a listed frame.
    std::set<std::string> names;
    for (const FrameSpec& frame : frames) {
        if (!names.insert(frame.name).second) {
            std::fprintf(stderr, "atlas: %s: frame %s is listed twice\n", path.c_str(), frame.name.c_str());
            return false;
        }
        // The extruded edge counts on both sides and the gap once: with extrude 1 and gap 2, a
        // frame 130 wide needs a page of at least 134.
        if (frame.width + 2 * extrude + gap > pageWidth) {
            std::fprintf(stderr, "atlas: frame %s is wider than the page\n", frame.name.c_str());
            return false;
        }
    }
    if (frames.empty()) {
        std::fprintf(stderr, "atlas: %s lists no frames\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace atlas
