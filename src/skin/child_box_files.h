#pragma once

// The reader's private bookkeeping behind GlobalResources: child-box files, parsed once per process,
// with what each one leads to (the files its own child boxes name) so that a box is only filled when
// filling boxes as they are placed is sure to end.

#include <map>
#include <string>
#include <vector>

#include "skin/layout_builder.h"
#include "skin/xml_document.h"

namespace skin {
class GlobalResources;
}

namespace skin::internal {

struct ChildBoxFile {
  explicit ChildBoxFile(Result<XmlDocument> file) : parsed(std::move(file)) {}

  Result<XmlDocument> parsed;

  // What building the file makes: its items, the depth of its deepest control, and the child-box
  // files its boxes name with the depth of each box.
  struct Reference {
    std::string path;
    int box_depth = 0;
  };
  bool probed = false;
  size_t items = 0;
  int depth = 0;
  std::vector<Reference> references;
  Status probe;  // not ok: building it went past a limit

  // The file with every child box it leads to filled, worked out once.
  enum class Mark { kUnvisited, kVisiting, kDone };
  Mark mark = Mark::kUnvisited;
  bool leads_to_cycle = false;
  size_t expanded_items = 0;
  int expanded_depth = 0;
};

class ChildBoxFiles {
 public:
  // The file at `path` (a full path), read and parsed on first use, with its expansion worked out.
  const ChildBoxFile& Get(GlobalResources& globals, const std::string& path);
  void Clear() { files_.clear(); }
  // The full paths of the files asked for so far.
  std::vector<std::string> Paths() const;

 private:
  ChildBoxFile& Load(const std::string& path);
  void Probe(GlobalResources& globals, const std::string& path, ChildBoxFile& file);
  void Expand(GlobalResources& globals, const std::string& path);

  std::map<std::string, ChildBoxFile, std::less<>> files_;
};

// Reads the global resource file (and what it includes) into `globals`.
BuildReport ReadResourceFile(GlobalResources& globals, const std::string& path);

}  // namespace skin::internal
