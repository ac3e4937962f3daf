#pragma once
// Names of the output files of a bake.
//
// OBJ outputs name a folder (an existing directory, or a path ending in '/'), giving
// FOLDER/NODE_0000.obj, or a pattern whose last run of '#' becomes the zero-padded frame
// number (frames/bent_####.obj); a pattern without '#' gets "_####" before its extension.
// When the modifier sits on several nodes, every file name but a folder's gets "_NODE"
// before its extension (or before the frame number), so no two nodes share a file.
#include <filesystem>
#include <string>

std::filesystem::path Pc2OutputPath(const std::filesystem::path& given, const std::string& node, bool severalNodes);
std::filesystem::path ObjOutputPath(const std::filesystem::path& given, const std::string& node, bool severalNodes, int frame);
