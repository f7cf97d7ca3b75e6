// One native two-button dialog, handed to the device's dialog plugin.
#pragma once
#include <string>

class NativeDialog {
 public:
  NativeDialog(std::string title, std::string message);
  NativeDialog(std::string title, std::string message, std::string yes, std::string no);

  std::string title;
  std::string message;
  std::string yesButton = "Ok";
  std::string noButton = "Cancel";
  std::string urlString;

  void SetUrlString(const std::string& url) { urlString = url; }
  // Shows the dialog and sets its address; returns the plugin's dialog id.
  int init();
};
