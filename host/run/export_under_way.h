#pragma once
// The library export a command is inside, for the interruption's message
// where the FTCSPI gives no count of what went out.
namespace vrxtool {

// From construction to destruction, name is the export under way.
class ExportUnderWay {
 public:
  explicit ExportUnderWay(const char* name);
  ~ExportUnderWay();
  ExportUnderWay(const ExportUnderWay&) = delete;
  ExportUnderWay& operator=(const ExportUnderWay&) = delete;

 private:
  const char* previous_;
};

// The export under way now, or nullptr.
const char* export_under_way();

}  // namespace vrxtool
