// The page in a language other than its English, loaded by the page (useLanguage in
// index.html) only for such a language: each language's catalogue (po/page/<code>.po, made into
// locale/page-<code>.json at build time) fetched when it is chosen, the page's marked texts and
// the script's put in it, and the game handed its own catalogue (locale/<code>.mo).
'use strict';

// The page's catalogue: { plural(n): the form's index, messages: {English: text or [forms]} },
// none for English.
let catalogue = null;
translate = (text, values = {}) =>
  fill((catalogue && typeof catalogue.messages[text] === 'string' && catalogue.messages[text]) ||
       text, values);
translateCount = (one, many, n, values = {}) => {
  const forms = catalogue && catalogue.messages[one];
  return fill((Array.isArray(forms) && forms[catalogue.plural(n)]) || (n === 1 ? one : many),
              { ...values, n });
};

// A catalogue's Plural-Forms expression (C's: n, numbers, ! * / % + - < > <= >= == != && ||
// ?: and parentheses) as a function of n, parsed by precedence, never run as script. Throws on
// anything else.
function pluralRule(header) {
  const tokens = ((/plural=([^;]*)/.exec(header) || [])[1] || '')
    .match(/\d+|n|[<>!=]=|&&|\|\||\S/g) || [];
  let at = 0;
  const fail = () => { throw new Error('Plural-Forms: ' + header); };
  const take = (token) => (tokens[at] === token ? ++at : fail());
  // From the loosest to the tightest binding.
  const LEVELS = [['||'], ['&&'], ['==', '!='], ['<', '>', '<=', '>='], ['+', '-'],
                  ['*', '/', '%']];
  const OPERATIONS = {
    '||': (a, b) => +(a || b), '&&': (a, b) => +(a && b), '==': (a, b) => +(a === b),
    '!=': (a, b) => +(a !== b), '<': (a, b) => +(a < b), '>': (a, b) => +(a > b),
    '<=': (a, b) => +(a <= b), '>=': (a, b) => +(a >= b), '+': (a, b) => a + b,
    '-': (a, b) => a - b, '*': (a, b) => a * b, '/': (a, b) => Math.trunc(a / b),
    '%': (a, b) => a % b,
  };
  function operand() {
    const token = tokens[at++];
    if (token === 'n') return (n) => n;
    if (/^\d+$/.test(token || '')) return () => Number(token);
    if (token === '!') {
      const inner = operand();
      return (n) => +!inner(n);
    }
    if (token !== '(') fail();
    const inner = choice();
    take(')');
    return inner;
  }
  function level(depth) {
    if (depth === LEVELS.length) return operand();
    let left = level(depth + 1);
    while (LEVELS[depth].includes(tokens[at])) {
      const operation = OPERATIONS[tokens[at++]], a = left, b = level(depth + 1);
      left = (n) => operation(a(n), b(n));
    }
    return left;
  }
  function choice() {
    const test = level(0);
    if (tokens[at] !== '?') return test;
    ++at;
    const yes = choice();
    take(':');
    const no = choice();
    return (n) => (test(n) ? yes(n) : no(n));
  }
  const rule = choice();
  if (at !== tokens.length) fail();
  return rule;
}

// The page's English, read before any is translated: its title, and each marked element's own
// texts (those around its children, as a button's after its key's letter) and labels.
const title = document.title;
const ownTexts = (element) => [...element.childNodes].filter(
  (node) => node.nodeType === Node.TEXT_NODE && node.data.trim());
const marked = [...document.querySelectorAll('[data-i18n]')].map((element) => ({
  element,
  texts: ownTexts(element).map((node) => node.data.trim().replace(/\s+/g, ' ')),
  labels: ['aria-label', 'title', 'alt'].filter((name) => element.hasAttribute(name))
    .map((name) => [name, element.getAttribute(name)]),
}));

// Every text in the page's language: the marked ones, and those the script has shown.
function translatePage() {
  for (const { element, texts, labels } of marked) {
    const nodes = ownTexts(element);
    texts.forEach((text, i) => { if (nodes[i]) nodes[i].data = translate(text); });
    for (const [name, text] of labels) element.setAttribute(name, translate(text));
  }
  document.documentElement.lang = language;
  document.title = translate(title);
  showSound();
  if (friend.shown) showFriendControls(friend);
  showLobbyWaiting();
  showLobbyLists();
  tableText = '';  // the clocks' and the result's words again, at the next reading
  if (friendLink.href) labelQrCode(friendLink.href);
  useGameCatalogue();
  fit();
}

// English at once; another language once its catalogue has come, English if none comes.
function translateTo(code) {
  if (code !== language) return;
  if (code === 'en') {
    catalogue = null;
    return translatePage();
  }
  fetch('locale/page-' + code + '.json').then((response) => {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.json();
  }).then((data) => {
    if (language !== code) return;
    catalogue = { plural: pluralRule(data.plural), messages: data.messages };
    translatePage();
  }).catch((error) => {
    console.warn('No catalogue for the page in ' + code + ': ' + error.message);
    if (language === code) useLanguage('en');
  });
}

// The game's own texts (the board's, its words for a screen reader) from its catalogue,
// locale/<code>.mo, handed to it whole (none is English) once it runs.
function useGameCatalogue() {
  if (!running || !Module._ninemen_use_catalogue) return;
  const code = language;
  const bytes = code === 'en' ? Promise.resolve(new ArrayBuffer(0))
    : fetch('locale/' + code + '.mo').then((response) => {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    });
  bytes.then((buffer) => {
    if (language !== code) return;
    const mo = new Uint8Array(buffer), at = mo.length ? Module._malloc(mo.length) : 0;
    if (at) Module.HEAPU8.set(mo, at);
    Module._ninemen_use_catalogue(at, mo.length);
    if (at) Module._free(at);
  }, (error) => console.warn('No catalogue for the game in ' + code + ': ' + error.message));
}
