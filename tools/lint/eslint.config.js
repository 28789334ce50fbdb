// The suite's JavaScript lint (tests/lint_js.sh): eslint's recommended rules over the page's
// modules, the lessons script and the service worker.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

// web/lessons.js and web/sw.js are templates: the build fills in their @NAME@ fields (a list
// in place of an expression), so the lint reads each field as a value.
const templates = {
  preprocess: (text) => [text.replace(/@[A-Z_]+@/g, '0')],
  postprocess: (messages) => messages.flat(),
  supportsAutofix: false,
};

module.exports = [
  js.configs.recommended,
  {
    files: ['web/page/*.js'],
    languageOptions: {
      sourceType: 'module',
      // Module: Emscripten's object, which the page sets up and the program's script fills in.
      globals: { ...globals.browser, Module: 'readonly' },
    },
  },
  {
    files: ['tools/lint/eslint.config.js'],
    languageOptions: { sourceType: 'commonjs', globals: globals.node },
  },
  {
    files: ['web/lessons.js'],
    processor: templates,
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['web/sw.js'],
    processor: templates,
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
];
