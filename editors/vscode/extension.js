// Starts `scenario-tool lsp` for the descriptions of scenarios and hands it
// every open one; the server does the rest.
const fs = require('fs');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

// The tool the author named; otherwise the one the extension carries (the
// extension of the Windows zip holds scenario-tool.exe), otherwise the one
// on the PATH.
function strumento(context) {
  const scelto = vscode.workspace.getConfiguration('scenario').get('strumento');
  if (scelto) {
    return scelto;
  }
  const accanto = path.join(context.extensionPath,
    process.platform === 'win32' ? 'scenario-tool.exe' : 'scenario-tool');
  return fs.existsSync(accanto) ? accanto : 'scenario-tool';
}

function activate(context) {
  client = new LanguageClient('scenario', 'Descrizioni di scenario',
    { command: strumento(context), args: ['lsp'], transport: TransportKind.stdio },
    { documentSelector: [{ scheme: 'file', language: 'scenario' }] });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
