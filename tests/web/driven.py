"""What the engine tests do in a browser driven by Selenium (Chromium, WebKitGTK), in the terms
of firefox.Firefox: open a page, run script in it, press keys, click, take a screenshot."""

import io

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder


class Driven:
    """For a class with a Selenium `driver`."""

    def get(self, url):
        self.driver.get(url)

    def script(self, expression):
        """The value of a JavaScript expression in the page."""
        return self.driver.execute_script("return " + expression)

    def press(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def chord(self, modifier, key):
        """`key` pressed while `modifier` (WebDriver's code for Shift, say) is held."""
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def click(self, x, y):
        """A mouse click at (x, y) in CSS pixels of the viewport."""
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y)).click()
        actions.perform()

    def screenshot(self):
        """The viewport as the player sees it, a PIL image in device pixels."""
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")
