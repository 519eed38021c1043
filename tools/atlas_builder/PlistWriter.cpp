#include "atlas_builder/PlistWriter.h"

#include <algorithm>
#include <sstream>

namespace atlas {

namespace {

std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void key(std::ostringstream& out, int indent, const std::string& name)
{
    out << std::string(static_cast<size_t>(indent), '\t') << "<key>" << escape(name) << "</key>\n";
}

void string(std::ostringstream& out, int indent, const std::string& value)
{
    out << std::string(static_cast<size_t>(indent), '\t') << "<string>" << escape(value) << "</string>\n";
}

} // namespace

std::string PlistWriter::write(const std::vector<PackedFrame>& frames, const std::string& textureFile,
                               int pageWidth, int pageHeight)
{
    std::vector<const PackedFrame*> sorted;
    for (const PackedFrame& frame : frames) {
        sorted.push_back(&frame);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const PackedFrame* a, const PackedFrame* b) { return a->name < b->name; });

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    key(out, 1, "frames");
    out << "\t<dict>\n";
    for (const PackedFrame* frame : sorted) {
        const std::string size =
            "{" + std::to_string(frame->width) + "," + std::to_string(frame->height) + "}";
        key(out, 2, frame->name);
        out << "\t\t<dict>\n";
        key(out, 3, "frame");
        string(out, 3, "{{" + std::to_string(frame->x) + "," + std::to_string(frame->y) + "}," + size + "}");
        key(out, 3, "offset");
        string(out, 3, "{0,0}");
        key(out, 3, "rotated");
        out << "\t\t\t<false/>\n";
        key(out, 3, "sourceColorRect");
        string(out, 3, "{{0,0}," + size + "}");
        key(out, 3, "sourceSize");
        string(out, 3, size);
        out << "\t\t</dict>\n";
    }
    out << "\t</dict>\n";
    key(out, 1, "metadata");
    out << "\t<dict>\n";
    key(out, 2, "format");
    out << "\t\t<integer>2</integer>\n";
    key(out, 2, "realTextureFileName");
    string(out, 2, textureFile);
    key(out, 2, "size");
    string(out, 2, "{" + std::to_string(pageWidth) + "," + std::to_string(pageHeight) + "}");
    key(out, 2, "textureFileName");
    string(out, 2, textureFile);
    out << "\t</dict>\n</dict>\n</plist>\n";
    return out.str();
}

} // namespace atlas
