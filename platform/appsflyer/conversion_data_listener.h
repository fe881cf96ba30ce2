#pragma once
// ConversionDataListener: what the AppsFlyer library calls back with install attribution. Each
// callback gets one text: the data as a JSON object, or an error message. Callbacks come on the
// main thread, after StartSDK, and only to a listener given to InitSDK. A listener that is
// destroyed first is forgotten by the library and gets nothing more.

#include <string>

namespace platform::appsflyer {

class ConversionDataListener {
 public:
  ConversionDataListener() = default;
  ConversionDataListener(const ConversionDataListener&) = default;
  ConversionDataListener& operator=(const ConversionDataListener&) = default;
  virtual ~ConversionDataListener();

  virtual void OnConversionDataReceived(const std::string& conversionData) = 0;
  virtual void OnConversionDataFailed(const std::string& error) = 0;
  virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void OnAppOpenAttributionFailed(const std::string& error) = 0;
};

}  // namespace platform::appsflyer
