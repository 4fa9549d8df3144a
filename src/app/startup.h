#pragma once
// The application object's start-up settings, shared by main() and the
// start-up probe that measures it.
class QApplication;
class QTranslator;

namespace app {

// Title, help file, the window font and the toolkit's Japanese texts.
void ConfigureApplication(QApplication& application, QTranslator& translator);

}  // namespace app
