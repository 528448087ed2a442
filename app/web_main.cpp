// tale in a browser: the bundled story, read on the page until the page goes away.
#include "app/bundled_story.h"
#include "frontend/web/browser/browser_page.h"
#include "frontend/web/web_session.h"

int main() {
  tale::frontend::web::BrowserPage page;
  tale::frontend::web::readStories(page, tale::app::bundledStorySource());
  return 0;
}
